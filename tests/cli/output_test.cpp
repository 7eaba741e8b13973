/*
 * Tests the CLI's report output: GitHub workflow command lines built from findings, JSON encoding
 * of byte strings and finding fields, the summary counts, and the removal of ignored findings from
 * a text report. Findings are built with ListOf, which shares one path entry between consecutive
 * findings of the same page. Two tests run the real checks on the demo site and match each JSON
 * finding, in order, to a "- " or "+ " line of the text report. Parameterized suites name their
 * rows through test::RowName and PrintTo.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/page_list.h"
#include "checks/integrity.h"
#include "checks/yo_check.h"
#include "cli/output.h"
#include "platform/files.h"
#include "support/row_name.h"

namespace lm::cli {
namespace {

// The findings as a report keeps them: a page's path once for its findings in a row.
FindingList ListOf(std::initializer_list<Finding> findings) {
    // Unreferenced files get kNoPath. Any other finding reuses the last path only when its page
    // equals the page of the previous finding, so the same page met again after another page is
    // added again.
    FindingList list;
    std::uint32_t path = FindingList::kNoPath;
    for (const Finding& f : findings) {
        if (f.Kind == FindingKind::UnreferencedFile) {
            list.Add(f.Kind, FindingList::kNoPath, f.Line, f.Entry, f.Target);
            continue;
        }
        if (path == FindingList::kNoPath || list.PathAt(path) != f.Page) path = list.AddPath(f.Page);
        list.Add(f.Kind, path, f.Line, f.Entry, f.Target);
    }
    return list;
}

struct GithubCase {
    const char* name;
    Finding finding;
    const char* expected;
};

// gtest prints a row by its name instead of its bytes.
void PrintTo(const GithubCase& c, std::ostream* os) { *os << c.name; }

class OutputGithubCommand : public ::testing::TestWithParam<GithubCase> {};

TEST_P(OutputGithubCommand, EscapesDataAndProperties) {
    EXPECT_EQ(GithubCommand(GetParam().finding, "/repo/"), GetParam().expected);
}

// Paths are made relative to /repo/. Data escapes %, CR and LF as %25, %0D and %0A; properties
// also escape ':' and ','. External findings put their target text in parentheses after the
// address, and a path outside the folder starts with "../".
const GithubCase kGithubCases[] = {
    {"BrokenLinkWithLine",
     {FindingKind::BrokenLink, "/repo/site/a.htm", 12, "b.htm", "/repo/site/b.htm"},
     "::error file=site/a.htm,line=12,title=Broken link::b.htm"},
    {"WarningsForUnusedAnchors",
     {FindingKind::UnusedAnchor, "/repo/a.htm", 3, "top", ""},
     "::warning file=a.htm,line=3,title=Unused anchor::top"},
    {"UnreferencedFileHasNoLine",
     {FindingKind::UnreferencedFile, "/repo/img/x.gif", 0, "/repo/img/x.gif", ""},
     "::warning file=img/x.gif,title=Unreferenced file::nothing refers to this file"},
    {"DoubtfulWordIsAWarning",
     {FindingKind::DoubtfulWord, "/repo/a.htm", 1, "все", ""},
     "::warning file=a.htm,line=1,title=Doubtful word::все"},
    {"PercentCrLfInData",
     {FindingKind::MissingResource, "/repo/a.htm", 2, "50%\r\nx.gif", ""},
     "::error file=a.htm,line=2,title=Missing resource::50%25%0D%0Ax.gif"},
    {"ColonAndCommaStayInData",
     {FindingKind::BrokenLink, "/repo/a.htm", 2, "file:///a,b.htm", ""},
     "::error file=a.htm,line=2,title=Broken link::file:///a,b.htm"},
    {"ColonCommaPercentLineBreaksInProperties",
     {FindingKind::BrokenAnchor, "/repo/a:b,c%d\ne.htm", 7, "#x", ""},
     "::error file=a%3Ab%2Cc%25d%0Ae.htm,line=7,title=Broken anchor::#x"},
    {"OutsideTheCurrentFolder",
     {FindingKind::YoWord, "/elsewhere/a.htm", 5, "еще", ""},
     "::error file=../elsewhere/a.htm,line=5,title=Word without ё::еще"},
    {"LineBeyondInt",
     {FindingKind::BrokenLink, "/repo/a.htm", 3'000'000'000, "b.htm", ""},
     "::error file=a.htm,line=3000000000,title=Broken link::b.htm"},
    {"BrokenExternalIsAnError",
     {FindingKind::BrokenExternal, "/repo/a.htm", 4, "https://x.example/a", "404"},
     "::error file=a.htm,line=4,title=Broken external link::https://x.example/a (404)"},
    {"MovedExternalIsANotice",
     {FindingKind::RedirectedExternal, "/repo/a.htm", 2, "http://a.example/",
      "→ https://b.example/, перемещено навсегда"},
     "::notice file=a.htm,line=2,title=External link moved::http://a.example/ (→ https://b.example/, перемещено "
     "навсегда)"},
    {"UncheckedExternalIsANotice",
     {FindingKind::UncheckedExternal, "/repo/a.htm", 1, "https://x.example/", "не проверено"},
     "::notice file=a.htm,line=1,title=External link not checked::https://x.example/ (не проверено)"},
    {"MissingExternalAnchorIsAnError",
     {FindingKind::BrokenExternalAnchor, "/repo/a.htm", 3, "https://x.example/p#s", "нет якоря #s"},
     "::error file=a.htm,line=3,title=Broken external anchor::https://x.example/p#s (нет якоря #s)"},
};

INSTANTIATE_TEST_SUITE_P(Rows, OutputGithubCommand, ::testing::ValuesIn(kGithubCases), test::RowName());

// Valid UTF-8, line breaks and quotes included, is stored as it is. Invalid bytes become U+FFFD
// (EF BF BD) in the string, and a "_hex" key holds the original bytes: 10 bytes give 20 hex
// digits.
TEST(Output, PutBytesValidUtf8AsItIsOtherBytesAlsoAsHex) {
    Json object = Json::object();
    PutBytes(object, "plain", "страница.htm");
    PutBytes(object, "breaks", "a\nb\r\"c\".htm");
    PutBytes(object, "odd", std::string("caf\xE9\n\xD0.htm"));
    const Json back = Json::parse(DumpJson(object));
    EXPECT_EQ(back["plain"], "страница.htm");
    EXPECT_FALSE(back.contains("plain_hex"));
    EXPECT_EQ(back["breaks"], "a\nb\r\"c\".htm");  // JSON's own escapes keep them
    EXPECT_FALSE(back.contains("breaks_hex"));
    EXPECT_EQ(back["odd"], "caf\xEF\xBF\xBD\n\xEF\xBF\xBD.htm");
    EXPECT_EQ(back["odd_hex"], "636166e90ad02e68746d");
}

// A page may have more lines than an int holds; the number stays the real one.
TEST(Output, JsonFindingsLineBeyondIntAsItIs) {
    const FindingList findings = ListOf({{FindingKind::BrokenLink, "/site/a.htm", 3'000'000'000, "b.htm", ""},
                                         {FindingKind::UnreferencedFile, "/site/c.gif", 0, "/site/c.gif", ""}});
    const Json back = Json::parse(DumpJson(FindingsJson(findings, "/site")));
    EXPECT_EQ(back[0]["line"], 3'000'000'000LL);
    EXPECT_TRUE(back[1]["line"].is_null());
}

// An external address has its status, error and final address, each null
// when it does not apply, instead of a target.
TEST(Output, JsonExternalFindingsFields) {
    const FindingList findings = ListOf({
        {FindingKind::BrokenExternal, "/site/a.htm", 3, "https://x.example/a#f", "404"},
        {FindingKind::BrokenExternal, "/site/a.htm", 4, "https://y.example/", "нет соединения: Connection refused"},
        {FindingKind::RedirectedExternal, "/site/a.htm", 5, "http://old.example/",
         "→ https://new.example/, перемещено навсегда"},
        {FindingKind::UncheckedExternal, "/site/a.htm", 6, "https://z.example/", "не проверено"},
        {FindingKind::BrokenExternalAnchor, "/site/a.htm", 7, "https://x.example/p#s", "нет якоря #s"},
    });
    // The numeric status is parsed from "404". The error keeps the text after the colon, the
    // redirect keeps the address after the arrow, and the anchor message appears in English.
    const Json back = Json::parse(DumpJson(FindingsJson(findings, "/site/")));
    const auto fields = [&](size_t i) {
        return std::vector<Json>{back[i]["kind"], back[i]["status"], back[i]["error"], back[i]["final_url"]};
    };
    EXPECT_EQ(fields(0), (std::vector<Json>{"broken-external", 404, nullptr, nullptr}));
    EXPECT_EQ(fields(1), (std::vector<Json>{"broken-external", nullptr, "Connection refused", nullptr}));
    EXPECT_EQ(fields(2), (std::vector<Json>{"redirected-external", nullptr, nullptr, "https://new.example/"}));
    EXPECT_EQ(fields(3), (std::vector<Json>{"unchecked-external", nullptr, nullptr, nullptr}));
    EXPECT_EQ(fields(4), (std::vector<Json>{"broken-external-anchor", nullptr, "no anchor #s", nullptr}));
    EXPECT_EQ(back[0]["entry"], "https://x.example/a#f");
    EXPECT_EQ(back[0]["page"], "a.htm");
    EXPECT_FALSE(back[0].contains("target"));
}

// The findings of a JSON document against the text report of the same run:
// each "- " or "+ " line, under its section's header, is the next finding.
struct Section {
    // The header matches by prefix; whatever follows it on the line is taken as the page path.
    std::string Header;  // the header line without the page path
    std::vector<std::string> Kinds;
};

// Walks the text lines in order. A header line sets the allowed kinds and the page, and each "- "
// or "+ " line consumes the next JSON finding. Any other non-empty line fails. At the end every
// finding must have been consumed.
void ExpectSameFindings(const std::vector<std::string>& lines, const Json& findings, std::string_view folder,
                        const std::vector<Section>& sections) {
    size_t next = 0;
    std::vector<std::string> kinds;
    std::string page;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (line.starts_with("- ") || line.starts_with("+ ")) {
            ASSERT_LT(next, findings.size()) << line;
            const Json& f = findings[next++];
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), f["kind"]), kinds.end()) << line;
            const std::string entry = line.substr(2);
            // The unreferenced files header carries no path, so page is empty and the entry line
            // is the file itself.
            if (page.empty()) {  // the files nothing refers to: the entry is the file
                EXPECT_EQ(f["page"], RelativeToFolder(folder, entry));
                EXPECT_EQ(f["entry"], RelativeToFolder(folder, entry));
            } else {
                EXPECT_EQ(f["page"], RelativeToFolder(folder, page));
                EXPECT_EQ(f["entry"], entry);
            }
            continue;
        }
        bool known = false;
        for (const Section& s : sections) {
            if (!line.starts_with(s.Header)) continue;
            kinds = s.Kinds;
            // If more than one header matches, the last in the list wins.
            page = line.substr(s.Header.size());
            known = true;
        }
        ASSERT_TRUE(known) << line;
    }
    EXPECT_EQ(next, findings.size());
}

TEST(Output, JsonFindingsSameAsTheTextReportOnTheDemoSite) {
    const std::string folder = WithTrailingSlash(std::string(LINKMETER_EXAMPLES) + "/demo-site");
    ScannedSite site = ScanSite(folder, true);
    TSettings settings("/nonexistent/linkmeter-test.ini");
    settings.ShowUnusedAnchors = true;
    settings.CheckEYoWords = true;
    const CheckOptions options = OptionsOf(settings);

    const Report integrity = CheckIntegrity(site, options);
    const Json check = Json::parse(DumpJson(FindingsJson(integrity.Findings, folder)));
    // 6 integrity findings and 2 word findings are expected on the demo site.
    EXPECT_EQ(check.size(), 6u);
    ExpectSameFindings(TextLines(integrity), check, folder,
                       {{"Несуществующие ресурсы страницы ", {"missing-resource"}},
                        {"Недействительные ссылки страницы ", {"broken-link", "broken-anchor"}},
                        {"Неиспользуемые якори страницы ", {"unused-anchor"}},
                        {"Файлы, на которые нет ссылок вообще", {"unreferenced-file"}}});

    const Report yo = YoCheck(site, options, BuildYoDictionary());
    const Json words = Json::parse(DumpJson(FindingsJson(yo.Findings, folder)));
    EXPECT_EQ(words.size(), 2u);
    ExpectSameFindings(TextLines(yo), words, folder,
                       {{"Ошибочные слова с буквой «ё» на странице ", {"yo-word"}},
                        {"Сомнительные слова с буквой «е»/«ё» на странице ", {"doubtful-word"}}});
}

// A report with every shape of section: read failures (each line a finding),
// headed sections, and a line that is a finding by itself.
struct IgnoreCase {
    const char* name;
    std::vector<std::string> patterns;
    std::vector<std::string> lines;  // what is left; the kinds of the findings left follow from it
};

class OutputDropIgnored : public ::testing::TestWithParam<IgnoreCase> {};

TEST_P(OutputDropIgnored, KeepsTheReportWhole) {
    // Every section kind appears: a read failure, a headed list, a line that is a finding by
    // itself, and the unreferenced files.
    const std::vector<std::string> all = {
        "Не удалось прочитать /s/x/: Permission denied",
        "",
        "Недействительные ссылки страницы /s/a.htm",
        "- b.htm",
        "- c.htm#top",
        "",
        "Ссылки страницы /s/d.htm не проверены: <base href=\"http://e/\"> ведёт за пределы сайта",
        "",
        "Файлы, на которые нет ссылок вообще",
        "+ /s/img/old.gif",
    };
    Report report;
    report.Kind = ReportKind::Integrity;
    report.Findings = ListOf({
        {FindingKind::Unreadable, "/s/x/", 0, "Permission denied", ""},
        {FindingKind::BrokenLink, "/s/a.htm", 1, "b.htm", "/s/b.htm"},
        {FindingKind::BrokenAnchor, "/s/a.htm", 2, "c.htm#top", "/s/c.htm"},
        {FindingKind::UnjudgeableBase, "/s/d.htm", 1, "http://e/", ""},
        {FindingKind::UnreferencedFile, "/s/img/old.gif", 0, "/s/img/old.gif", ""},
    });
    RenderLines(report);
    ASSERT_EQ(TextLines(report), all);
    // Patterns are matched against entries, and against file paths relative to /s/. A section
    // emptied by them loses its header and its blank line.
    DropIgnored(report, "/s/", GetParam().patterns);
    EXPECT_EQ(TextLines(report), GetParam().lines);
    // Every line left that is a finding still has its own.
    size_t finding_lines = 0;
    // A line counts as a finding if it starts with "- ", "+ ", "Не удалось" or "Ссылки". Their
    // number must equal the findings left, and FoundFaults is true only when some remain.
    for (const std::string& l : TextLines(report))
        if (l.starts_with("- ") || l.starts_with("+ ") || l.starts_with("Не удалось") || l.starts_with("Ссылки"))
            ++finding_lines;
    EXPECT_EQ(report.Findings.size(), finding_lines);
    EXPECT_EQ(FoundFaults(report), finding_lines > 0);
}

// "?" matches one character, so "?.htm" drops b.htm but not c.htm#top.
const IgnoreCase kIgnoreCases[] = {
    {"NothingMatches", {"zzz", "*.gif#"}, {
        "Не удалось прочитать /s/x/: Permission denied", "",
        "Недействительные ссылки страницы /s/a.htm", "- b.htm", "- c.htm#top", "",
        "Ссылки страницы /s/d.htm не проверены: <base href=\"http://e/\"> ведёт за пределы сайта", "",
        "Файлы, на которые нет ссылок вообще", "+ /s/img/old.gif"}},
    // "*" crosses "/", and the unreferenced file matches relative to the folder.
    {"OneEntryAndSectionsLeftEmpty", {"*#top", "img/*", "Permission*", "http://*"}, {
        "Недействительные ссылки страницы /s/a.htm", "- b.htm"}},
    {"AllIgnoredIsAllClear", {"*"}, {"Проверка целостности нарушений не выявила."}},
    {"FullPathOfAFileIsNoMatch", {"/s/img/old.gif", "?.htm"}, {
        "Не удалось прочитать /s/x/: Permission denied", "",
        "Недействительные ссылки страницы /s/a.htm", "- c.htm#top", "",
        "Ссылки страницы /s/d.htm не проверены: <base href=\"http://e/\"> ведёт за пределы сайта", "",
        "Файлы, на которые нет ссылок вообще", "+ /s/img/old.gif"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, OutputDropIgnored, ::testing::ValuesIn(kIgnoreCases), test::RowName());

TEST(Output, IgnorePatternsOnePerLineCommentsOnlyAtTheStart) {
    // CR is trimmed, and blank or whitespace-only lines are skipped. A line whose first non-blank
    // character is # is a comment, trailing spaces are cut, and a # inside a pattern stays.
    EXPECT_EQ(IgnorePatterns("# generated\r\n*.gif\r\n\n   \n  # indented comment\npage.html#top  \nlast"),
              (std::vector<std::string>{"*.gif", "page.html#top", "last"}));
    EXPECT_TRUE(IgnorePatterns("").empty());
}

TEST(Output, PutSummaryCountsEveryKind) {
    Json doc = Json::object();
    // With no findings, the summary has total and 13 kinds, each 0.
    PutSummary(doc);
    EXPECT_EQ(doc["summary"]["total"], 0);
    EXPECT_EQ(doc["summary"]["broken-link"], 0);
    EXPECT_EQ(doc["summary"].size(), 14u);
    doc["findings"] = FindingsJson(ListOf({{FindingKind::YoWord, "/s/a", 1, "еще", ""},
                                           {FindingKind::YoWord, "/s/b", 1, "ее", ""},
                                           {FindingKind::Unreadable, "/s/c", 0, "Permission denied", ""}}),
                                   "/s/");
    // Each call recounts from the current findings; the second call replaces the first call's
    // counts.
    PutSummary(doc);
    EXPECT_EQ(doc["summary"]["yo-word"], 2);
    EXPECT_EQ(doc["summary"]["unreadable"], 1);
    EXPECT_EQ(doc["summary"]["total"], 3);
    EXPECT_FALSE(doc["summary"].contains("broken-external-anchor"));
    // A kind only a setting brings is named once found.
    doc["findings"] =
        FindingsJson(ListOf({{FindingKind::BrokenExternalAnchor, "/s/a", 2, "https://x.example/p#s", "нет якоря #s"}}),
                     "/s/");
    PutSummary(doc);
    EXPECT_EQ(doc["summary"]["broken-external-anchor"], 1);
    EXPECT_EQ(doc["summary"]["total"], 1);
}

}  // namespace
}  // namespace lm::cli
