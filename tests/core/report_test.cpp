/*
 * Tests how a Report turns its findings into text lines, when a report counts as having found
 * faults, and how FindingList stores, appends and filters findings. ReportOf builds a report of a
 * given kind from compact rows, registering a page path through AddPath only when a row names one,
 * and then calls RenderLines. The parameterized test compares both TextLines and each LineText
 * with the expected lines. FaultsFromTheFindings reuses rows of the same table by index.
 * KeepsEveryPartExactly checks that every part of a finding comes back unchanged after Append and
 * Kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/report.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;

// A finding as a row gives it: a page of 0 is the previous finding's page.
struct Row {
    FindingKind Kind;
    // nullptr reuses the path that ReportOf last registered; for UnreferencedFile rows the page is
    // never used.
    const char* Page;
    const char* Entry;
    // Marks a finding as coming from a style sheet; in EveryIntegrityKind such a finding gets a
    // section heading of its own.
    bool InStyleSheet = false;
};

struct RenderCase {
    const char* Name;
    ReportKind Kind;
    std::vector<Row> Findings;
    // Every rendered line in order, with "" for the blank line between sections. An empty list
    // means the report has no lines at all.
    Lines Expected;
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.Name; }

Report ReportOf(const RenderCase& c) {
    Report report;
    report.Kind = c.Kind;
    // Stays kNoPath until the first row that names a page, so a first row with nullptr would be
    // added without a path.
    std::uint32_t path = FindingList::kNoPath;
    for (const Row& r : c.Findings) {
        // Unreferenced files are added with kNoPath and leave path unchanged, so rows after them
        // still refer to the last page.
        if (r.Kind == FindingKind::UnreferencedFile) {
            report.Findings.Add(r.Kind, FindingList::kNoPath, 0, r.Entry);
            continue;
        }
        // AddPath is called again for every named page, even a repeated one;
        // SamePathTwiceIsTwoSections shows that the same text twice renders as two sections.
        if (r.Page) path = report.Findings.AddPath(r.Page);
        report.Findings.Add(r.Kind, path, 0, r.Entry, {}, r.InStyleSheet);
    }
    RenderLines(report);
    return report;
}

class RenderLinesTest : public ::testing::TestWithParam<RenderCase> {};

// The text of a report follows from its findings alone, line by line and as a whole.
TEST_P(RenderLinesTest, EveryLineFromTheFindings) {
    const Report report = ReportOf(GetParam());
    EXPECT_EQ(TextLines(report), GetParam().Expected);
    // Stops before the index loop when the counts differ, so LineText is never asked for a line
    // past the end.
    ASSERT_EQ(report.Lines.size(), GetParam().Expected.size());
    for (size_t i = 0; i < report.Lines.size(); ++i) EXPECT_EQ(LineText(report, i), GetParam().Expected[i]) << i;
}

// FaultsFromTheFindings refers to rows 1, 4, 6, 7 and 8 by position, so inserting or reordering
// rows changes what that test checks.
const RenderCase kRenderCases[] = {
    {"StoppedCheckHasNoLines", ReportKind::None, {}, {}},
    {"IntegrityAllClear", ReportKind::Integrity, {}, {"Проверка целостности нарушений не выявила."}},
    {"YoNothingFound", ReportKind::Yo, {}, {}},
    {"LinkListWithoutLinks", ReportKind::LinkList, {}, {"Страница не содержит никаких ссылок."}},
    {"EveryIntegrityKind",
     ReportKind::Integrity,
     {{FindingKind::Unreadable, "/s/x/", "Permission denied"},
      {FindingKind::Unreadable, "/s/y.htm", "Input/output error"},
      {FindingKind::UnjudgeableBase, "/s/a.htm", "http://e/"},
      {FindingKind::MissingResource, "/s/a.htm", "p.gif"},
      {FindingKind::BrokenLink, nullptr, "b.htm"},
      {FindingKind::BrokenAnchor, nullptr, "c.htm#top"},
      {FindingKind::UnusedAnchor, nullptr, "end"},
      {FindingKind::UnjudgeableBase, "/s/b.htm", "http://f/"},
      {FindingKind::UnjudgeableBase, "/s/c.htm", "http://g/"},
      {FindingKind::MissingResource, "/s/c.htm", "q.gif"},
      {FindingKind::MissingResource, "/s/css/site.css", "r.png", true},
      {FindingKind::UnreferencedFile, nullptr, "/s/old.gif"},
      {FindingKind::UnreferencedFile, nullptr, "/s/older.gif"}},
     {"Не удалось прочитать /s/x/: Permission denied",
      "Не удалось прочитать /s/y.htm: Input/output error",
      "",
      "Ссылки страницы /s/a.htm не проверены: <base href=\"http://e/\"> ведёт за пределы сайта",
      "",
      "Несуществующие ресурсы страницы /s/a.htm",
      "- p.gif",
      "",
      "Недействительные ссылки страницы /s/a.htm",
      "- b.htm",
      "- c.htm#top",
      "",
      "Неиспользуемые якори страницы /s/a.htm",
      "+ end",
      "",
      "Ссылки страницы /s/b.htm не проверены: <base href=\"http://f/\"> ведёт за пределы сайта",
      "",
      "Ссылки страницы /s/c.htm не проверены: <base href=\"http://g/\"> ведёт за пределы сайта",
      "",
      "Несуществующие ресурсы страницы /s/c.htm",
      "- q.gif",
      "",
      "Несуществующие ресурсы файла стилей /s/css/site.css",
      "- r.png",
      "",
      "Файлы, на которые нет ссылок вообще",
      "+ /s/old.gif",
      "+ /s/older.gif"}},
    // A page listed twice is two pages of the report.
    {"SamePathTwiceIsTwoSections",
     ReportKind::Integrity,
     {{FindingKind::BrokenLink, "/s/a.htm", "b.htm"}, {FindingKind::BrokenLink, "/s/a.htm", "b.htm"}},
     {"Недействительные ссылки страницы /s/a.htm", "- b.htm", "", "Недействительные ссылки страницы /s/a.htm",
      "- b.htm"}},
    {"YoAndDoubtfulWords",
     ReportKind::Yo,
     {{FindingKind::Unreadable, "/s/x.htm", "Permission denied"},
      {FindingKind::YoWord, "/s/a.htm", "еще"},
      {FindingKind::YoWord, nullptr, "елка"},
      {FindingKind::DoubtfulWord, nullptr, "все"},
      {FindingKind::DoubtfulWord, "/s/b.htm", "совершенный"}},
     {"Не удалось прочитать /s/x.htm: Permission denied", "", "Ошибочные слова с буквой «ё» на странице /s/a.htm",
      "- еще", "- елка", "", "Сомнительные слова с буквой «е»/«ё» на странице /s/a.htm", "- все", "",
      "Сомнительные слова с буквой «е»/«ё» на странице /s/b.htm", "- совершенный"}},
    {"LinkListSections",
     ReportKind::LinkList,
     {{FindingKind::ListedResource, "/s/a.htm", "a.gif"},
      {FindingKind::ListedLink, nullptr, "b.htm"},
      {FindingKind::ListedLink, nullptr, "c.htm"},
      {FindingKind::ListedAnchor, nullptr, "top"}},
     {"Подгружаемые ресурсы", "a.gif", "", "Ссылки на ресурсы", "b.htm", "c.htm", "", "Внутристраничные якори", "top"}},
    {"UnreadableLinkList",
     ReportKind::LinkList,
     {{FindingKind::Unreadable, "/s/a.htm", "Permission denied"}},
     {"Не удалось прочитать /s/a.htm: Permission denied"}},
};

// Names each instance after the row's Name field.
INSTANTIATE_TEST_SUITE_P(Rows, RenderLinesTest, ::testing::ValuesIn(kRenderCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Only faults make a report one that found something; a link list's entries do not.
TEST(Report, FaultsFromTheFindings) {
    EXPECT_FALSE(FoundFaults(ReportOf(kRenderCases[1])));
    // LinkListSections lists a resource, links and an anchor, yet reports no faults.
    EXPECT_FALSE(FoundFaults(ReportOf(kRenderCases[7])));
    // EveryIntegrityKind, YoAndDoubtfulWords and UnreadableLinkList all report faults; in the
    // last, a single Unreadable finding is enough even in a link list.
    for (const RenderCase* c : {&kRenderCases[4], &kRenderCases[6], &kRenderCases[8]})
        EXPECT_TRUE(FoundFaults(ReportOf(*c))) << c->Name;
}

// Targets come back exactly, whether kept as the page's folder and the start
// of the entry or as bytes of their own, across appending and keeping.
TEST(FindingList, KeepsEveryPartExactly) {
    FindingList first;
    const std::uint32_t a = first.AddPath("/s/sub/a.htm");
    first.Add(FindingKind::BrokenLink, a, 7, "b.htm#x", "/s/sub/b.htm");       // the folder and the entry's file part
    // A line number of 3'000'000'000 exceeds the signed 32-bit range, so the expected "3000000000"
    // shows the line is kept without loss.
    first.Add(FindingKind::BrokenLink, a, 3'000'000'000, "c%20d.htm", "/s/sub/c d.htm");  // decoded: its own bytes
    first.Add(FindingKind::MissingResource, a, 0, "../e.gif", "/s/e.gif");
    first.Add(FindingKind::BrokenLink, a, 2, "/#top", "/s/");  // shorter than the page's folder
    FindingList second;
    const std::uint32_t sheet = second.AddPath("/s/css/site.css");
    second.Add(FindingKind::MissingResource, sheet, 4, "g.png", "/s/css/g.png", true);
    // With kNoPath and no target, the finding reads back with its entry "/s/h.gif" as its page and
    // an empty target.
    second.Add(FindingKind::UnreferencedFile, FindingList::kNoPath, 0, "/s/h.gif");
    // The index in sheet belonged to second, yet after appending, the finding still reads back
    // "/s/css/site.css". Append therefore carries the paths over along with the findings.
    first.Append(std::move(second));
    const auto describe = [](const FindingList& list) {
        Lines out;
        for (size_t i = 0; i < list.size(); ++i) {
            const Finding f = list[i];
            out.push_back(std::string(FindingKindName(f.Kind)) + " " + std::string(f.Page) + ":" + std::to_string(f.Line) +
                          " " + std::string(f.Entry) + " -> " + f.Target + (list.InStyleSheetAt(i) ? " (sheet)" : ""));
        }
        return out;
    };
    EXPECT_EQ(describe(first), (Lines{"broken-link /s/sub/a.htm:7 b.htm#x -> /s/sub/b.htm",
                                      "broken-link /s/sub/a.htm:3000000000 c%20d.htm -> /s/sub/c d.htm",
                                      "missing-resource /s/sub/a.htm:0 ../e.gif -> /s/e.gif",
                                      "broken-link /s/sub/a.htm:2 /#top -> /s/",
                                      "missing-resource /s/css/site.css:4 g.png -> /s/css/g.png (sheet)",
                                      "unreferenced-file /s/h.gif:0 /s/h.gif -> "}));
    // Keeps the findings at indices 1, 3 and 5, in order; their pages, lines, targets and the
    // sheet mark must all come back as they read in first.
    const FindingList kept = first.Kept([](size_t i) { return i % 2 == 1; });
    EXPECT_EQ(describe(kept), (Lines{describe(first)[1], describe(first)[3], describe(first)[5]}));
}

}  // namespace
}  // namespace lm
