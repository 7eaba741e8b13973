#pragma once
// The one shape of every report of the program (the integrity report, the ё
// report, a page's link list): a caption, what the save dialog proposes, the
// findings, and the text lines, which are rendered from the findings alone, so
// the text and every structured form of a report say the same.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/findings.h"

namespace lm {

enum class ReportKind : std::uint8_t {
    None,       // no report: a check stopped before its end; no lines
    Integrity,  // no findings: "Проверка целостности нарушений не выявила."
    Yo,         // no findings: no lines
    LinkList,   // no findings: "Страница не содержит никаких ссылок."
};

// A run of findings the report shows under one header (or, for unreadable
// folders and pages and for unjudged pages, one line per finding), after a
// blank line unless it comes first.
struct ReportSection {
    size_t FirstLine = 0;
    size_t FirstFinding = 0;
    size_t Count = 0;
    bool Header = false;
};

// Where each text line comes from: a few values per section, not the text.
// The few lines after the sections (blank lines among them) are kept as text.
struct ReportLines {
    std::vector<ReportSection> Sections;
    std::vector<std::string> Tail;
    size_t Count = 0;
    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
};

// What the network phase of an integrity check came to, in distinct
// addresses: those that got an answer or failed (Checked), those of them that
// failed (Failed), and those the phase did not reach (Unchecked).
struct ExternalCounts {
    size_t Checked = 0;
    size_t Failed = 0;
    size_t Unchecked = 0;
    size_t Head = 0;  // requests sent, by method
    size_t Get = 0;
    // Why no address could be reached at all (no network); empty when some could.
    std::string Offline;
    bool Stopped = false;  // the user stopped the network phase; what it did not reach is Unchecked
};

struct Report {
    ReportKind Kind = ReportKind::None;
    std::string Caption;
    std::string SaveTitle;  // the title of the save dialog
    std::string FileName;   // the name the save dialog proposes
    FindingList Findings{};
    ReportLines Lines{};    // set by RenderLines from Kind, Findings and External
    // When external links were checked: their counts, the report's last line.
    std::optional<ExternalCounts> External{};
};

// Lays out the report's lines from its findings: sections in the order of
// their findings, a new one where the page or the kind of section changes.
// An integrity report without faults then says so, and one that checked
// external links ends with their counts.
void RenderLines(Report& report);

// The text of line i of the report.
std::string LineText(const Report& report, size_t i);
// Every line in order, each given once, built in one reused buffer.
void ForEachLine(const Report& report, const std::function<void(std::string_view)>& on_line);
// Every line as a text of its own: for reports known to be small.
std::vector<std::string> TextLines(const Report& report);

// Whether the report found something: a finding that is no entry of a link list.
bool FoundFaults(const Report& report);

// Keeps the findings `keep` says yes to, and lays out the lines again.
void KeepFindings(Report& report, const std::function<bool(const Finding&)>& keep);

}  // namespace lm
