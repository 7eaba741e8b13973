// The integrity check's external links with a checker that answers without a
// network: which addresses are asked about, the sections and the last line
// of the report, the findings' fields, and a stop during the network phase.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/page_list.h"
#include "checks/external_anchors.h"
#include "checks/external_findings.h"
#include "checks/integrity.h"
#include "settings/settings.h"
#include "support/page_record.h"
#include "support/checked_site.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;

ExternalResult Answer(ExternalOutcome outcome, int status = 0, std::string error = {}, std::string final_url = {}) {
    return {outcome, status, std::move(error), std::move(final_url)};
}

const std::string kExternal = "Недоступные внешние ссылки страницы ";

class ExternalIntegrity : public test::CheckedSite {
protected:
    ExternalIntegrity() {
        settings.CheckExternalLinks = true;
        settings.ShowUnusedFiles = false;
        external.Checker = [this](const std::vector<std::string>& urls, const ExternalLinkOptions& options,
                                  const ExternalProgress& progress) {
            asked.push_back(urls);
            fragments_asked.push_back(options.Fragments);
            EXPECT_EQ(options.MaxPerHost, external_options.MaxPerHost);
            std::vector<ExternalResult> results;
            for (const std::string& url : urls) {
                const auto it = answers.find(url);
                results.push_back(it == answers.end() ? Answer(ExternalOutcome::Ok, 200) : it->second);
            }
            if (progress && !progress(urls.size(), urls.size())) return std::vector<ExternalResult>(urls.size());
            return results;
        };
    }

    // Scans the site and checks it; `records` may put records on the pages first.
    Report Check(const std::function<void(std::vector<PageEntry>&)>& records = {}) {
        Scan();
        if (records) records(pages);
        return CheckScanned();
    }

    // Checks the site as it was last scanned, with the network phase's options.
    Report CheckScanned() {
        CheckOptions options = Options();
        options.External = external_options;
        return CheckIntegrity(scanned, options, {}, external);
    }

    ExternalLinkOptions external_options;
    ExternalLinkCheck external;
    std::map<std::string, ExternalResult> answers;  // by request address; others are 200
    std::vector<std::vector<std::string>> asked;    // the addresses of each call of the checker
    std::vector<std::vector<Lines>> fragments_asked;  // the fragments of each call, per address
};

// Every outcome's line; the section after the page's local ones; each
// address asked once, without its fragment, however many pages use it; the
// entry as the page wrote it, at its first line; the last line's counts.
TEST_F(ExternalIntegrity, SectionAfterThePagesOwnSectionsOneRequestPerAddress) {
    site.Write("a.htm",
               "<img src=\"missing.gif\"><script src=\"https://cdn.example/lib.js\"></script>\n"
               "<a href=\"nope.htm\">x</a> <a name=\"spare\"></a>\n"
               "<a href=\"http://gone.example/x#part\">1</a> <a href=\"https://ok.example/\">2</a>\n"
               "<a href=\"https://slow.example/\">3</a> <a href=\"https://down.example/\">4</a>\n"
               "<a href=\"https://old.example/\">5</a> <a href=\"https://ftp.example/\">6</a>\n"
               "<a href=\"https://late.example/\">7</a> <a href=\"http://gone.example/x#part\">again</a>\n"
               "<a href=\"mailto:me@example.org\">8</a> <a href=\"ftp://files.example/\">9</a>\n");
    site.Write("b.htm",
               "<a href=\"a.htm\">a</a>\n"
               "<a href=\"http://gone.example/x\">1</a> <a href=\"https://cdn.example/lib.js\">2</a>\n");
    settings.ShowUnusedAnchors = true;
    answers = {
        {"http://gone.example/x", Answer(ExternalOutcome::Broken, 404)},
        {"https://slow.example/", Answer(ExternalOutcome::Timeout, 0, "Operation timed out")},
        {"https://down.example/", Answer(ExternalOutcome::NoConnection, 0, "Could not resolve host: down.example")},
        {"https://old.example/", Answer(ExternalOutcome::Moved, 200, {}, "https://new.example/")},
        {"https://ftp.example/", Answer(ExternalOutcome::BadRedirect, 302, {}, "ftp://files.example/")},
        {"https://late.example/", Answer(ExternalOutcome::Unchecked)},
    };

    const Report report = Check();

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (Lines{"https://cdn.example/lib.js", "http://gone.example/x", "https://ok.example/",
                               "https://slow.example/", "https://down.example/", "https://old.example/",
                               "https://ftp.example/", "https://late.example/"}));
    EXPECT_EQ(TextLines(report), (Lines{
                                     "Несуществующие ресурсы страницы " + R("a.htm"),
                                     "- missing.gif",
                                     "",
                                     "Недействительные ссылки страницы " + R("a.htm"),
                                     "- nope.htm",
                                     "",
                                     "Неиспользуемые якори страницы " + R("a.htm"),
                                     "+ spare",
                                     "",
                                     kExternal + R("a.htm"),
                                     "- http://gone.example/x#part (404)",
                                     "- https://down.example/ (нет соединения: Could not resolve host: down.example)",
                                     "- https://ftp.example/ (→ ftp://files.example/, перенаправление не по http)",
                                     "- https://late.example/ (не проверено)",
                                     "- https://old.example/ (→ https://new.example/, перемещено навсегда)",
                                     "- https://slow.example/ (тайм-аут)",
                                     "",
                                     kExternal + R("b.htm"),
                                     "- http://gone.example/x (404)",
                                     "",
                                     "Внешние ссылки: проверено 7, недоступно 4, не проверено 1.",
                                 }));
    // The line of an entry is its first in the page.
    for (size_t i = 0; i < report.Findings.size(); ++i)
        if (report.Findings.EntryAt(i) == "http://gone.example/x#part") {
            EXPECT_EQ(report.Findings.LineAt(i), 3u);
        }
    ASSERT_TRUE(report.External);
    EXPECT_EQ(report.External->Checked, 7u);
    EXPECT_TRUE(FoundFaults(report));

    // In page order without the alphabetical one, still each entry once.
    settings.AlphaOrder = false;
    settings.ShowUnusedAnchors = false;
    const Lines natural = TextLines(Check());
    EXPECT_EQ(Lines(natural.begin() + 6, natural.begin() + 13),
              (Lines{kExternal + R("a.htm"), "- http://gone.example/x#part (404)", "- https://slow.example/ (тайм-аут)",
                     "- https://down.example/ (нет соединения: Could not resolve host: down.example)",
                     "- https://old.example/ (→ https://new.example/, перемещено навсегда)",
                     "- https://ftp.example/ (→ ftp://files.example/, перенаправление не по http)",
                     "- https://late.example/ (не проверено)"}));
}

// What is asked about: never the site's own addresses once the site's
// address is known (they are judged as files; one outside its path is
// another site's), nor what an exclusion pattern finds; a resource's query
// is sent. Nothing at all without the setting.
// A link's query is cut off for the local check, but to another site an
// address with a query is a resource of its own: each is asked about whole,
// in both readings, with its character references decoded as a browser
// decodes them.
TEST_F(ExternalIntegrity, QueryKeptInBothReadings) {
    site.Write("a.htm",
               "<a href=\"https://q.example/s?a=1#f\">1</a> <a href=\"https://q.example/s?a=2\">2</a>\n"
               "<a href=\"https://q.example/s\">3</a> <a href=\"local.htm?x=1\">4</a>\n"
               "<a href=\"https://q.example/t?x=1&amp;y=&#64;2\">5</a>\n");
    site.Write("local.htm", "");
    answers = {{"https://q.example/s?a=2", Answer(ExternalOutcome::Broken, 404)}};
    for (const bool html5 : {false, true}) {
        SCOPED_TRACE(html5 ? "HTML5 reading" : "line reading");
        settings.Html5Reading = html5;
        asked.clear();
        const Report report = Check();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], (Lines{"https://q.example/s?a=1", "https://q.example/s?a=2", "https://q.example/s",
                                   "https://q.example/t?x=1&y=@2"}));
        EXPECT_EQ(TextLines(report), (Lines{kExternal + R("a.htm"), "- https://q.example/s?a=2 (404)", "",
                                            "Внешние ссылки: проверено 4, недоступно 1, не проверено 0."}));
    }
}

TEST_F(ExternalIntegrity, OwnSiteExcludedAndSettingOff) {
    site.Write(
        "docs/index.htm",
        "<a href=\"https://site.example/docs/b.htm\">own</a> <a href=\"https://site.example/shop/\">outside</a>\n"
        "<a href=\"https://other.example/page#f\">other</a> <a href=\"https://ads.example/x\">ads</a>\n"
        "<img src=\"http://tracker.example/pixel.gif\"><script src=\"https://cdn.example/app.js?v=2\"></script>\n");
    site.Write("docs/b.htm", "");
    settings.SiteUrl = "https://site.example/docs/";
    external_options.ExcludeUrls = {"^https://ads\\.", "pixel", "("};  // a broken pattern finds nothing
    answers = {{"https://cdn.example/app.js?v=2", Answer(ExternalOutcome::Broken, 500)},
               {"https://other.example/page", Answer(ExternalOutcome::Timeout)}};
    scanned = ScanSite(R("docs/"), true);
    const Report report = CheckScanned();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              (Lines{"https://cdn.example/app.js?v=2", "https://site.example/shop/", "https://other.example/page"}));
    const Lines lines = TextLines(report);
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()),
              (Lines{kExternal + R("docs/index.htm"), "- https://cdn.example/app.js?v=2 (500)",
                     "- https://other.example/page#f (тайм-аут)", "",
                     "Внешние ссылки: проверено 3, недоступно 2, не проверено 0."}));

    asked.clear();
    settings.CheckExternalLinks = false;
    const Report off = CheckScanned();
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(off.External);
    EXPECT_EQ(TextLines(off), Lines{"Проверка целостности нарушений не выявила."});
}

// Notes alone are no faults: the all-clear line stays, the count comes last.
// A page without external links asks nobody.
TEST_F(ExternalIntegrity, AllClearWithNotesAndNoAddresses) {
    site.Write("a.htm", "<a href=\"https://old.example/\">moved</a>\n");
    answers = {{"https://old.example/", Answer(ExternalOutcome::Moved, 200, {}, "https://new.example/")}};
    const Report notes = Check();
    EXPECT_EQ(TextLines(notes),
              (Lines{kExternal + R("a.htm"), "- https://old.example/ (→ https://new.example/, перемещено навсегда)", "",
                     "Проверка целостности нарушений не выявила.", "",
                     "Внешние ссылки: проверено 1, недоступно 0, не проверено 0."}));
    EXPECT_FALSE(FoundFaults(notes));
    EXPECT_EQ(LineText(notes, 3), "Проверка целостности нарушений не выявила.");

    site.Write("a.htm", "<a href=\"#top\">up</a><a name=\"top\"></a>\n");
    asked.clear();
    EXPECT_EQ(TextLines(Check()), (Lines{"Проверка целостности нарушений не выявила.", "",
                                         "Внешние ссылки: проверено 0, недоступно 0, не проверено 0."}));
    EXPECT_TRUE(asked.empty());
}

// A stop asked during the network phase ends the check with no report; the
// progress counts addresses.
// A stop in the network phase keeps what was found on the site itself; the
// addresses not asked are listed as not checked.
TEST_F(ExternalIntegrity, StopDuringTheNetworkPhaseGivesTheLocalReport) {
    site.Write(
        "a.htm",
        "<a href=\"https://one.example/\">1</a><a href=\"https://two.example/\">2</a><a href=\"gone.htm\">3</a>\n");
    std::vector<std::pair<size_t, size_t>> shown;
    external.Progress = [&](size_t done, size_t total) {
        shown.emplace_back(done, total);
        return false;
    };
    const Report report = Check();
    EXPECT_EQ(report.Kind, ReportKind::Integrity);
    ASSERT_TRUE(report.External);
    EXPECT_TRUE(report.External->Stopped);
    EXPECT_EQ(TextLines(report),
              (Lines{"Недействительные ссылки страницы " + R("a.htm"), "- gone.htm", "",
                     "Недоступные внешние ссылки страницы " + R("a.htm"), "- https://one.example/ (не проверено)",
                     "- https://two.example/ (не проверено)", "",
                     "Внешние ссылки: проверено 0, недоступно 0, не проверено 2."}));
    EXPECT_EQ(shown, (std::vector<std::pair<size_t, size_t>>{{2, 2}}));
}

// With anchors on other sites looked up, an address goes to the checker with
// the fragments its links name as a browser looks them up (not those of a
// resource, a script's route or a text directive), and a fragment its page
// lacks is a fault on the line of each link that names it.
TEST_F(ExternalIntegrity, FragmentsGoWithTheirAddressAndMissingOnesAreFaults) {
    site.Write("a.htm",
               "<a href=\"https://docs.example/p#setup\">1</a> <a href=\"https://docs.example/p#gone\">2</a>\n"
               "<a href=\"https://docs.example/p#!/route\">3</a> <a href=\"https://docs.example/p#/route\">4</a>\n"
               "<a href=\"https://docs.example/p#:~:text=x\">5</a> <a href=\"https://docs.example/p\">6</a>\n"
               "<img src=\"https://cdn.example/s.svg#icon\"> <a href=\"https://docs.example/p#a&amp;b\">7</a>\n"
               "<a href=\"https://docs.example/p#gone:~:text=y\">8</a>\n");
    ExternalResult lacking = Answer(ExternalOutcome::Ok, 200);
    lacking.MissingFragments = {"a&b", "gone"};
    answers = {{"https://docs.example/p", lacking}};

    const Report off = Check();
    ASSERT_EQ(fragments_asked.size(), 1u);
    EXPECT_TRUE(fragments_asked[0].empty());
    EXPECT_FALSE(FoundFaults(off));

    settings.CheckExternalFragments = true;
    const Report report = Check();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], (Lines{"https://cdn.example/s.svg", "https://docs.example/p"}));
    EXPECT_EQ(fragments_asked[1], (std::vector<Lines>{{}, {"setup", "gone", "a&b"}}));
    EXPECT_EQ(TextLines(report), (Lines{kExternal + R("a.htm"), "- https://docs.example/p#a&amp;b (нет якоря #a&b)",
                                        "- https://docs.example/p#gone (нет якоря #gone)",
                                        "- https://docs.example/p#gone:~:text=y (нет якоря #gone)", "",
                                        "Внешние ссылки: проверено 2, недоступно 0, не проверено 0."}));
    EXPECT_TRUE(FoundFaults(report));
    EXPECT_EQ(report.Findings.KindAt(0), FindingKind::BrokenExternalAnchor);
    EXPECT_EQ(report.Findings.LineAt(0), 4u);
}

// What a browser looks up as an element of the page, and what it leaves to the page's scripts.
TEST(ExternalAnchors, LookedUpFragment) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://x.example/p#sec", "sec"},
        {"https://x.example/p#a#b", "a#b"},
        {"https://x.example/p", ""},
        {"https://x.example/p#", ""},
        {"https://x.example/p#!/inbox", ""},
        {"https://x.example/p#/route/1", ""},
        {"https://x.example/p#:~:text=word", ""},
        {"https://x.example/p#sec:~:text=word", "sec"},
    };
    for (const auto& [entry, fragment] : cases) EXPECT_EQ(LookedUpFragment(entry), fragment) << entry;
}

// The url() addresses of the style sheets the pages load are asked about too,
// and reported under the style sheet.
TEST_F(ExternalIntegrity, StyleSheetAddresses) {
    site.Write("css/site.css", ".a { background: url(https://img.example/bg.png) }\n");
    site.Write("a.htm", "");
    answers = {{"https://img.example/bg.png", Answer(ExternalOutcome::Broken, 404)}};
    settings.Html5Reading = true;
    const Report report = Check([](std::vector<PageEntry>& pages) {
        test::Html5Record a;
        a.Resources = a.StyleSheets = {"css/site.css"};
        for (PageEntry& page : pages) page.CachedLinks = a.Build();
    });
    EXPECT_EQ(TextLines(report), (Lines{"Недоступные внешние ссылки файла стилей " + R("css/site.css"),
                                        "- https://img.example/bg.png (404)", "",
                                        "Внешние ссылки: проверено 1, недоступно 1, не проверено 0."}));
}

// The text in parentheses of each outcome, and the fields structured output
// takes back from it.
TEST(ExternalFindings, DetailsTakenBackFromTheLineText) {
    struct Case {
        ExternalResult Result;
        FindingKind Kind;
        std::optional<int> Status;
        std::optional<std::string> Error, FinalUrl;
    };
    const Case cases[] = {
        {Answer(ExternalOutcome::Broken, 404), FindingKind::BrokenExternal, 404, {}, {}},
        {Answer(ExternalOutcome::Timeout, 0, "Operation timed out"), FindingKind::BrokenExternal, {}, "timeout", {}},
        {Answer(ExternalOutcome::NoConnection, 0, "Connection refused"),
         FindingKind::BrokenExternal,
         {},
         "Connection refused",
         {}},
        {Answer(ExternalOutcome::BadRedirect, 302, {}, "ftp://x.example/a,b"),
         FindingKind::BrokenExternal,
         {},
         "redirect to a scheme other than http or https",
         "ftp://x.example/a,b"},
        {Answer(ExternalOutcome::Moved, 200, {}, "https://x.example/a, b"),
         FindingKind::RedirectedExternal,
         {},
         {},
         "https://x.example/a, b"},
        {Answer(ExternalOutcome::Unchecked), FindingKind::UncheckedExternal, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<ExternalFinding> finding = ExternalFindingOf(c.Result);
        ASSERT_TRUE(finding);
        SCOPED_TRACE(finding->Detail);
        EXPECT_EQ(finding->Kind, c.Kind);
        const ExternalDetails details = ExternalDetailsOf(finding->Kind, finding->Detail);
        EXPECT_EQ(details.Status, c.Status);
        EXPECT_EQ(details.Error, c.Error);
        EXPECT_EQ(details.FinalUrl, c.FinalUrl);
    }
    EXPECT_FALSE(ExternalFindingOf(Answer(ExternalOutcome::Ok, 200)));
    EXPECT_TRUE(IsFault(FindingKind::BrokenExternal));
    EXPECT_FALSE(IsFault(FindingKind::RedirectedExternal) || IsFault(FindingKind::UncheckedExternal));
}

}  // namespace
}  // namespace lm
