#include "checks/report.h"

#include <algorithm>

#include "checks/finding_kinds.h"
#include "checks/read_failures.h"
#include "checks/report_texts.h"

namespace lm {

namespace {

// What a new section starts at: its kind's section, and for the sections of one page, the page.
struct SectionKey {
    KindSection Section;
    bool InStyleSheet;
    std::uint32_t Page;
    bool operator==(const SectionKey&) const = default;
};

SectionKey KeyOf(const FindingList& findings, size_t i) {
    const FindingKindRow& row = RowOf(findings.KindAt(i));
    return {row.Section, findings.InStyleSheetAt(i), row.PerPage ? findings.PathIndexAt(i) : 0};
}

bool HasHeader(FindingKind kind) { return !RowOf(kind).Header.empty(); }

void AppendHeader(const FindingList& findings, size_t i, std::string& out) {
    const FindingKindRow& row = RowOf(findings.KindAt(i));
    out += findings.InStyleSheetAt(i) && !row.StyleSheetHeader.empty() ? row.StyleSheetHeader : row.Header;
    if (row.PerPage) out += findings.PageAt(i);
}

void AppendFindingLine(const FindingList& findings, size_t i, std::string& out) {
    switch (RowOf(findings.KindAt(i)).Line) {
    case LineForm::Minus: out += "- "; break;
    case LineForm::Plus: out += "+ "; break;
    case LineForm::Listed: break;
    case LineForm::External:
        out += "- ";
        out += findings.EntryAt(i);
        out += " (";
        out += findings[i].Target;
        out += ')';
        return;
    case LineForm::Unjudged: return AppendText(out, kUnjudgedBaseLine, findings.PageAt(i), findings.EntryAt(i));
    case LineForm::Unreadable: out += ReadFailureLine(findings.PageAt(i), findings.EntryAt(i)); return;
    case LineForm::TooLarge: out += PageTooLargeLine(findings.PageAt(i), findings.EntryAt(i)); return;
    }
    out += findings.EntryAt(i);
}

// The one line of a report without findings; none for a report that has no such line.
std::string_view EmptyReportLine(ReportKind kind) {
    switch (kind) {
    case ReportKind::Integrity: return kIntegrityClearLine;
    case ReportKind::LinkList: return kLinkListEmptyLine;
    case ReportKind::None:
    case ReportKind::Yo: return {};
    }
    return {};
}

// The lines after the sections: the all-clear line of a report that found no
// fault, the counts of the external addresses; each after a blank line unless
// it comes first.
std::vector<std::string> TailLines(const Report& report, bool has_sections) {
    std::vector<std::string> tail;
    const auto add = [&](std::string line) {
        if (has_sections || !tail.empty()) tail.emplace_back();
        tail.push_back(std::move(line));
    };
    // An integrity report of notes alone still says it found no fault; a link list lists no faults at all.
    const bool clear = report.Kind == ReportKind::Integrity ? !FoundFaults(report) : !has_sections;
    if (clear && !EmptyReportLine(report.Kind).empty()) add(std::string(EmptyReportLine(report.Kind)));
    if (report.External) {
        const ExternalCounts& c = *report.External;
        // Without a network, one line says so; the counts follow it only when the cache answered some.
        if (!c.Offline.empty()) add(Text(kExternalOfflineLine, c.Offline));
        if (!c.Offline.empty() && c.Checked == 0) return tail;
        add(Text(kExternalCountsLine, std::to_string(c.Checked), std::to_string(c.Failed),
                 std::to_string(c.Unchecked)));
    }
    return tail;
}

size_t SectionLinesEnd(const Report& report) { return report.Lines.Count - report.Lines.Tail.size(); }

// Line k of a section (counted from its blank line, when it has one).
void AppendSectionLine(const Report& report, size_t section, size_t k, std::string& out) {
    const ReportSection& s = report.Lines.Sections[section];
    if (section > 0 && k-- == 0) return;  // the blank line
    if (s.Header && k-- == 0) return AppendHeader(report.Findings, s.FirstFinding, out);
    AppendFindingLine(report.Findings, s.FirstFinding + k, out);
}

size_t SectionLineCount(const Report& report, size_t section) {
    const ReportSection& s = report.Lines.Sections[section];
    return (section > 0 ? 1 : 0) + (s.Header ? 1 : 0) + s.Count;
}

}  // namespace

void RenderLines(Report& report) {
    ReportLines lines;
    const FindingList& findings = report.Findings;
    SectionKey last{};
    for (size_t i = 0; i < findings.size(); ++i) {
        const SectionKey key = KeyOf(findings, i);
        // A page whose entries were not judged says so in a line of its own.
        if (!lines.Sections.empty() && key == last && key.Section != KindSection::Unjudged) {
            ++lines.Sections.back().Count;
            ++lines.Count;
            continue;
        }
        ReportSection s;
        s.FirstLine = lines.Count;
        s.FirstFinding = i;
        s.Count = 1;
        s.Header = HasHeader(findings.KindAt(i));
        lines.Count += (lines.Sections.empty() ? 0 : 1) + (s.Header ? 1 : 0) + 1;
        lines.Sections.push_back(s);
        last = key;
    }
    lines.Tail = TailLines(report, !lines.Sections.empty());
    lines.Count += lines.Tail.size();
    report.Lines = std::move(lines);
}

std::string LineText(const Report& report, size_t i) {
    std::string out;
    const auto& sections = report.Lines.Sections;
    if (i >= SectionLinesEnd(report)) return report.Lines.Tail[i - SectionLinesEnd(report)];
    const auto after = std::upper_bound(sections.begin(), sections.end(), i,
                                        [](size_t line, const ReportSection& s) { return line < s.FirstLine; });
    const size_t section = size_t(after - sections.begin()) - 1;
    AppendSectionLine(report, section, i - sections[section].FirstLine, out);
    return out;
}

void ForEachLine(const Report& report, const std::function<void(std::string_view)>& on_line) {
    std::string line;
    for (size_t s = 0; s < report.Lines.Sections.size(); ++s) {
        const size_t count = SectionLineCount(report, s);
        for (size_t k = 0; k < count; ++k) {
            line.clear();
            AppendSectionLine(report, s, k, line);
            on_line(line);
        }
    }
    for (const std::string& tail : report.Lines.Tail) on_line(tail);
}

std::vector<std::string> TextLines(const Report& report) {
    std::vector<std::string> lines;
    lines.reserve(report.Lines.size());
    ForEachLine(report, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

bool FoundFaults(const Report& report) {
    for (size_t i = 0; i < report.Findings.size(); ++i)
        if (IsFault(report.Findings.KindAt(i))) return true;
    return false;
}

void KeepFindings(Report& report, const std::function<bool(const Finding&)>& keep) {
    report.Findings = report.Findings.Kept([&](size_t i) { return keep(report.Findings[i]); });
    RenderLines(report);
}

}  // namespace lm
