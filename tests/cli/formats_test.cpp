// The report formats on hand-made findings: what a validator cannot see
// (escaping of hostile names, folding, ranking of notes, the files of --report).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/format_junit.h"
#include "cli/format_markdown.h"
#include "cli/format_reports.h"
#include "cli/format_sarif.h"
#include "cli/report_files.h"
#include "cli/commands.h"

namespace lm::cli {
namespace {

struct Site {
    FindingList Findings;
    FormatRun Run;
    Site() {
        Run.Command = "check";
        Run.Folder = "/w/site/";
        Run.CurrentFolder = "/w/";
        Run.Version = "1.0";
        Run.Pages = {{"a b.html"}, {"clean.html"}, {"x<&>\".html"}};
        const auto page = Findings.AddPath("/w/site/a b.html");
        Findings.Add(FindingKind::BrokenLink, page, 3, "gone.html");
        Findings.Add(FindingKind::RedirectedExternal, page, 4, "http://e.test/", "301 → https://e.test/");
        const auto hostile = Findings.AddPath("/w/site/x<&>\".html");
        Findings.Add(FindingKind::YoWord, hostile, 0, "еж\xff]]><!--");
        Run.Findings = &Findings;
    }
    std::string Written(ReportFormat format) const {
        std::ostringstream out;
        WriteReportFormat(format, Run, out);
        return out.str();
    }
};

TEST(Formats, SarifLocationsLevelsAndRules) {
    const std::string sarif = Site().Written(ReportFormat::Sarif);
    // Paths relative to the current folder, percent-encoded; the line when known, none otherwise.
    EXPECT_NE(sarif.find("\"uri\": \"site/a%20b.html\""), std::string::npos);
    EXPECT_NE(sarif.find("\"startLine\": 3"), std::string::npos);
    EXPECT_NE(sarif.find("\"uri\": \"site/x%3C%26%3E%22.html\""), std::string::npos);
    // A moved address is a note, as in the GitHub output; a broken link an error; rules by kind.
    const auto log = nlohmann::json::parse(sarif);
    const auto& run = log["runs"][0];
    EXPECT_EQ(run["results"][0]["ruleId"], "broken-link");
    EXPECT_EQ(run["results"][0]["level"], "error");
    EXPECT_EQ(run["results"][1]["level"], "note");
    EXPECT_EQ(run["tool"]["driver"]["rules"][run["results"][1]["ruleIndex"].get<int>()]["id"], "redirected-external");
    EXPECT_FALSE(run["results"][2]["locations"][0]["physicalLocation"].contains("region"));
    // A byte that is no UTF-8 becomes U+FFFD rather than an invalid document.
    EXPECT_NE(sarif.find("еж\xEF\xBF\xBD"), std::string::npos);
}

// A kind only a setting brings is a rule of its own once found, and only then,
// so the rules of a run without it read as they always did.
TEST(Formats, SarifRuleOfAKindOnlyASettingBringsWhenFound) {
    Site site;
    EXPECT_EQ(site.Written(ReportFormat::Sarif).find("broken-external-anchor"), std::string::npos);
    site.Findings.Add(FindingKind::BrokenExternalAnchor, site.Findings.AddPath("/w/site/a b.html"), 5,
                      "https://e.test/p#s", "нет якоря #s");
    const auto run = nlohmann::json::parse(site.Written(ReportFormat::Sarif))["runs"][0];
    const auto& last = run["results"][run["results"].size() - 1];
    EXPECT_EQ(last["ruleId"], "broken-external-anchor");
    EXPECT_EQ(last["level"], "error");
    EXPECT_EQ(run["tool"]["driver"]["rules"][last["ruleIndex"].get<int>()]["id"], "broken-external-anchor");
}

TEST(Formats, JunitCasesPerPageAndEscaping) {
    const std::string xml = Site().Written(ReportFormat::Junit);
    EXPECT_NE(xml.find("<testsuite name=\"check\" tests=\"3\" failures=\"2\""), std::string::npos);
    EXPECT_NE(xml.find("<testcase name=\"clean.html\" classname=\"check\"/>"), std::string::npos);
    EXPECT_NE(xml.find("name=\"x&lt;&amp;&gt;&quot;.html\""), std::string::npos);
    // Markup in an entry stays text: no "]]>" or comment opens in the document.
    EXPECT_EQ(xml.find("<!--"), std::string::npos);
    EXPECT_NE(xml.find("yo-word: еж\xEF\xBF\xBD]]&gt;&lt;!--"), std::string::npos);
}

TEST(Formats, MarkdownFoldsLongPagesAndEscapes) {
    Site site;
    const auto big = site.Findings.AddPath("/w/site/big.html");
    for (size_t i = 0; i < kMarkdownUnfolded + 1; ++i)
        site.Findings.Add(FindingKind::BrokenLink, big, LineNumber(i + 1), "m" + std::to_string(i) + ".html");
    const std::string md = site.Written(ReportFormat::Markdown);
    EXPECT_NE(md.find("| `broken-link` | Недействительная ссылка: файла нет | 22 |"), std::string::npos);
    EXPECT_NE(md.find("### big\\.html\n\n<details><summary>21 findings</summary>"), std::string::npos);
    // The page with two findings is not folded.
    EXPECT_NE(md.find("### a b\\.html\n\n- **broken-link** line 3: gone\\.html\n"), std::string::npos);
    EXPECT_NE(md.find("x&lt;&amp;\\>\\\"\\.html"), std::string::npos);
    EXPECT_EQ(MarkdownEscape("a|b\n`c`"), "a\\|b \\`c\\`");
}

TEST(Formats, ReportOptionAndItsFile) {
    EXPECT_EQ(ParseReportFile("SARIF:out/r.sarif").Path, "out/r.sarif");
    EXPECT_EQ(ParseReportFile("SARIF:out/r.sarif").Format->Name, "sarif");
    EXPECT_EQ(ParseReportFile("html:a:b.html").Path, "a:b.html");
    EXPECT_EQ(ParseReportFile("json:r.json").Format->Name, "json");
    for (const char* bad : {"sarif", "sarif:", "xml:x", ":x"}) EXPECT_THROW(ParseReportFile(bad), UsageError) << bad;

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lm-formats-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "r.xml").native();
    { std::ofstream(path) << "old"; }
    // Standard output and the file get the same results, each in its format.
    const Site site;
    Report report;
    report.Findings = site.Findings;
    const TSettings settings;
    const std::vector<PageEntry> pages = {{"a b.html"}, {"clean.html"}};
    std::string shown;
    const auto json = FindOutputFormat("json")->Make(
        {.Out = [&](std::string_view part) { shown.append(part); }, .Err = [](std::string_view) {}});
    ReportFanOut out(*json, {ParseReportFile("junit:" + path)});
    out.Findings(RunHeader{"check", "folder", "/w/site/", settings, pages}, report, pages.size());
    EXPECT_NE(shown.find("gone.html"), std::string::npos);
    {
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");  // nothing until Save
    }
    out.Save();
    std::ifstream in(path);
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(saved.rfind("<?xml", 0), 0u);
    EXPECT_NE(saved.find("name=\"clean.html\""), std::string::npos);
    EXPECT_NE(saved.find("gone.html"), std::string::npos);
    // Only the report is left in the folder: the temporary file went by rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    // A folder that does not exist fails the run rather than losing the report quietly.
    ReportFanOut lost(*json, {ParseReportFile("junit:" + (dir / "no" / "r.xml").native())});
    EXPECT_THROW(lost.Save(), FileError);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lm::cli
