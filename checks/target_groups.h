#pragma once
// The failing findings of a report grouped by what they point at: each broken
// target once, with every page (and line) that writes it. A user fixes a
// target once; the grouped view lists it once.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/report.h"

namespace lm {

// Whether findings of the kind are grouped: a broken link, a missing resource,
// a broken anchor or a failed external address.
bool IsGroupedKind(FindingKind kind);

// The target a grouped finding names: the full path it resolves to (with
// "#anchor" for a broken anchor); the address itself for an external one; its
// entry when it resolves to no path.
std::string GroupTargetOf(const Finding& finding);

struct TargetGroup {
    std::string Target;
    FindingKind Kind = FindingKind::BrokenLink;
    std::vector<size_t> Findings;  // indices into the report's findings, in report order
};

// The groups, most-used target first, then by target (bytes); findings of one
// target and kind share a group.
std::vector<TargetGroup> GroupByTarget(const FindingList& findings);

// What the front ends print beside a finding's entry; both may be empty.
struct FindingNote {
    std::string Suggestion;  // the entry as the page should write it
    std::string SourceFile;  // the source file that writes the entry, as shown (relative to its folder's parent)
    LineNumber SourceLine = 0;
};
// One note per finding of a report, in its order; empty when there are none.
using FindingNotes = std::vector<FindingNote>;

// " (возможно: S)" and " (источник: F:L)" for the note's parts that are set.
std::string NoteText(const FindingNote& note);

// The finding line i of the report shows; npos for a header, blank or tail line.
size_t FindingOfLine(const Report& report, size_t line);

// The report's lines, each finding's line followed by its note's text.
void ForEachNotedLine(const Report& report, const FindingNotes& notes,
                      const std::function<void(std::string_view)>& on_line);

// The grouped view's lines: "Нарушений: N, различных адресов: M", then per
// target a blank line, "TARGET — страниц: K" and a line "- PAGE:LINE" per
// finding (":LINE" only when known), each with its note's text.
void ForEachGroupedLine(const FindingList& findings, const std::vector<TargetGroup>& groups, const FindingNotes& notes,
                        const std::function<void(std::string_view)>& on_line);

}  // namespace lm
