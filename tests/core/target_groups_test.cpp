/*
 * Tests how an integrity report is shown grouped by target, and how notes are attached to its
 * findings. ReportOf builds a Report the way a check would, adding a path for each page, then the
 * findings, then rendering its lines. Grouped runs GroupByTarget and collects the text from
 * ForEachGroupedLine. Notes are matched to findings by position: the note at index i goes with the
 * i-th finding added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/target_groups.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;

// One finding. A Line of 0 means no line, and the grouped text then prints the bare page, as "-
// /s/d/c.html" shows.
struct Row {
    FindingKind Kind;
    const char* Page;
    LineNumber Line;
    const char* Entry;
    const char* Target;
};

// An unreferenced file belongs to no page, so it gets kNoPath instead of a page path. RenderLines
// runs only after every finding has been added.
Report ReportOf(const std::vector<Row>& rows) {
    Report report;
    report.Kind = ReportKind::Integrity;
    for (const Row& r : rows) {
        const std::uint32_t path =
            r.Kind == FindingKind::UnreferencedFile ? FindingList::kNoPath : report.Findings.AddPath(r.Page);
        report.Findings.Add(r.Kind, path, r.Line, r.Entry, r.Target);
    }
    RenderLines(report);
    return report;
}

// Notes default to none, so the first test's text carries no "возможно" or "источник" parts.
Lines Grouped(const Report& report, const FindingNotes& notes = {}) {
    Lines out;
    ForEachGroupedLine(report.Findings, GroupByTarget(report.Findings), notes,
                       [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

// Eight findings go in, but the unused anchor and the unreferenced file are left out, which gives
// 6 violations over 5 addresses. search.html has two pages and comes first; the rest follow in
// order of their target text. The two anchors of b.html stay separate groups, and the external
// link is grouped under its entry, not under its "404" target.
TEST(TargetGroups, MostUsedFirstThenByTarget) {
    const Report report = ReportOf({
        {FindingKind::MissingResource, "/s/a.html", 3, "img/x.png", "/s/img/x.png"},
        {FindingKind::BrokenLink, "/s/a.html", 5, "search.html", "/s/search.html"},
        {FindingKind::BrokenAnchor, "/s/a.html", 7, "b.html#top", "/s/b.html"},
        {FindingKind::BrokenAnchor, "/s/a.html", 8, "b.html#end", "/s/b.html"},
        {FindingKind::UnusedAnchor, "/s/a.html", 9, "here", ""},
        {FindingKind::BrokenLink, "/s/d/c.html", 0, "../search.html", "/s/search.html"},
        {FindingKind::BrokenExternal, "/s/d/c.html", 4, "https://example.org/", "404"},
        {FindingKind::UnreferencedFile, "", 0, "/s/old.txt", ""},
    });
    EXPECT_EQ(Grouped(report), (Lines{
                                   "Нарушений: 6, различных адресов: 5",
                                   "",
                                   "/s/search.html — страниц: 2",
                                   "- /s/a.html:5",
                                   "- /s/d/c.html",
                                   "",
                                   "/s/b.html#end — страниц: 1",
                                   "- /s/a.html:8",
                                   "",
                                   "/s/b.html#top — страниц: 1",
                                   "- /s/a.html:7",
                                   "",
                                   "/s/img/x.png — страниц: 1",
                                   "- /s/a.html:3",
                                   "",
                                   "https://example.org/ — страниц: 1",
                                   "- /s/d/c.html:4",
                               }));
}

TEST(TargetGroups, NotesFollowTheirFindings) {
    const Report report = ReportOf({
        {FindingKind::BrokenLink, "/s/a.html", 5, "serch.html", "/s/serch.html"},
        {FindingKind::UnusedAnchor, "/s/a.html", 9, "here", ""},
        {FindingKind::MissingResource, "/s/b.html", 2, "x.PNG", "/s/x.PNG"},
    });
    // One note per finding, in the order they were added. notes[1] belongs to the unused anchor
    // and stays empty.
    FindingNotes notes(3);
    notes[0].Suggestion = "search.html";
    notes[0].SourceFile = "docs/a.md";
    notes[0].SourceLine = 14;
    notes[2].Suggestion = "x.png";
    Lines text;
    // The per-page listing shows the notes after their entries, and the unused anchor, which has
    // no note, comes out plain.
    ForEachNotedLine(report, notes, [&](std::string_view line) { text.emplace_back(line); });
    EXPECT_EQ(text, (Lines{
                        "Недействительные ссылки страницы /s/a.html",
                        "- serch.html (возможно: search.html) (источник: docs/a.md:14)",
                        "",
                        "Неиспользуемые якори страницы /s/a.html",
                        "+ here",
                        "",
                        "Несуществующие ресурсы страницы /s/b.html",
                        "- x.PNG (возможно: x.png)",
                    }));
    // In the grouped view the unused anchor is dropped, so two violations remain. The notes still
    // follow the lines of their findings.
    EXPECT_EQ(Grouped(report, notes), (Lines{
                                          "Нарушений: 2, различных адресов: 2",
                                          "",
                                          "/s/serch.html — страниц: 1",
                                          "- /s/a.html:5 (возможно: search.html) (источник: docs/a.md:14)",
                                          "",
                                          "/s/x.PNG — страниц: 1",
                                          "- /s/b.html:2 (возможно: x.png)",
                                      }));
}

}  // namespace
}  // namespace lm
