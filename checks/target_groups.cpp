/*
 * Groups failing findings by what they point at, and prints report lines with each finding's note
 * appended. GroupByTarget walks the findings once, keying each grouped finding by its target and
 * kind, then orders the groups by size for ForEachGroupedLine to print. ForEachNotedLine instead
 * maps each printed line of the plain report back to its finding through FindingOfLine. Notes are
 * indexed by finding, and both printers ignore findings past the end of the notes.
 */
#include "checks/target_groups.h"

#include <algorithm>
#include <map>
#include <utility>

#include "checks/report_texts.h"

namespace lm {

bool IsGroupedKind(FindingKind kind) {
    return kind == FindingKind::BrokenLink || kind == FindingKind::MissingResource ||
           kind == FindingKind::BrokenAnchor || kind == FindingKind::BrokenExternal;
}

std::string GroupTargetOf(const Finding& finding) {
    // External findings, and those that resolved to no path, are keyed by the entry as written.
    // For a broken anchor the fragment is appended, so "a.html#x" and "a.html#y" form separate
    // groups.
    if (IsExternalKind(finding.Kind) || finding.Target.empty()) return std::string(finding.Entry);
    std::string target = finding.Target;
    if (finding.Kind == FindingKind::BrokenAnchor) {
        const size_t hash = finding.Entry.find('#');
        if (hash != std::string_view::npos) target.append(finding.Entry.substr(hash));
    }
    return target;
}

std::vector<TargetGroup> GroupByTarget(const FindingList& findings) {
    std::map<std::pair<std::string, FindingKind>, size_t> place;
    std::vector<TargetGroup> groups;
    for (size_t i = 0; i < findings.size(); ++i) {
        if (!IsGroupedKind(findings.KindAt(i))) continue;
        const Finding f = findings[i];
        std::string target = GroupTargetOf(f);
        // A new (target, kind) pair takes the index the group is about to get. A repeated pair
        // reuses its group, so each group's findings stay in report order.
        const auto [at, added] = place.try_emplace({target, f.Kind}, groups.size());
        if (added) groups.push_back({std::move(target), f.Kind, {}});
        groups[at->second].Findings.push_back(i);
    }
    // Larger groups come first. Target and kind together identify a group uniquely, so the
    // resulting order never depends on input order.
    std::stable_sort(groups.begin(), groups.end(), [](const TargetGroup& a, const TargetGroup& b) {
        if (a.Findings.size() != b.Findings.size()) return a.Findings.size() > b.Findings.size();
        if (a.Target != b.Target) return a.Target < b.Target;
        return a.Kind < b.Kind;
    });
    return groups;
}

std::string NoteText(const FindingNote& note) {
    std::string out;
    if (!note.Suggestion.empty()) AppendText(out, kSuggestionNote, note.Suggestion);
    if (!note.SourceFile.empty()) AppendText(out, kSourceNote, note.SourceFile, std::to_string(note.SourceLine));
    return out;
}

size_t FindingOfLine(const Report& report, size_t line) {
    const auto& sections = report.Lines.Sections;
    // The section containing the line is the one before the first section that starts after it.
    const auto after = std::upper_bound(sections.begin(), sections.end(), line,
                                        [](size_t l, const ReportSection& s) { return l < s.FirstLine; });
    if (after == sections.begin()) return std::string::npos;
    const size_t section = size_t(after - sections.begin()) - 1;
    const ReportSection& s = sections[section];
    size_t k = line - s.FirstLine;
    if (section > 0 && k-- == 0) return std::string::npos;
    if (s.Header && k-- == 0) return std::string::npos;
    return k < s.Count ? s.FirstFinding + k : std::string::npos;
}

void ForEachNotedLine(const Report& report, const FindingNotes& notes,
                      const std::function<void(std::string_view)>& on_line) {
    if (notes.empty()) return ForEachLine(report, on_line);
    size_t i = 0;
    std::string noted;
    ForEachLine(report, [&](std::string_view line) {
        // The counter follows ForEachLine's order, one step per emitted line.
        const size_t finding = FindingOfLine(report, i++);
        if (finding >= notes.size()) return on_line(line);
        const std::string note = NoteText(notes[finding]);
        if (note.empty()) return on_line(line);
        // One reused buffer; the view passed to on_line is valid only during the call.
        noted.assign(line);
        noted += note;
        on_line(noted);
    });
}

void ForEachGroupedLine(const FindingList& findings, const std::vector<TargetGroup>& groups, const FindingNotes& notes,
                        const std::function<void(std::string_view)>& on_line) {
    size_t total = 0;
    for (const TargetGroup& g : groups) total += g.Findings.size();
    on_line(Text(kGroupedTotalLine, std::to_string(total), std::to_string(groups.size())));
    std::string line;
    for (const TargetGroup& g : groups) {
        on_line("");
        on_line(Text(kGroupLine, g.Target, std::to_string(g.Findings.size())));
        for (const size_t i : g.Findings) {
            line = "- ";
            line += findings.PageAt(i);
            // A line number of 0 means unknown, so ":LINE" is left out.
            if (findings.LineAt(i) > 0) line += ":" + std::to_string(findings.LineAt(i));
            if (i < notes.size()) line += NoteText(notes[i]);
            on_line(line);
        }
    }
}

}  // namespace lm
