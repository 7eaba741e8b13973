/*
 * Writes a JUnit report by first sorting findings into cases: each listed page gets a case in list
 * order, and a finding whose page matches no caption gets a new case after them. A case fails when
 * any of its findings has a level other than note. The counts in both suite headers come from the
 * cases. Each case with findings writes them either as one failure or as its output.
 */
#include "cli/format_junit.h"

#include <map>
#include <unordered_map>

namespace lm::cli {

namespace {

// One test case: its name (a page caption or a finding's page), the indices of its findings in the
// run's list, and whether any of them is above note level.
struct Case {
    std::string Name;
    std::vector<size_t> Findings;
    bool Faulty = false;
};

}  // namespace

void WriteJunit(const FormatRun& run, std::ostream& out) {
    const std::vector<FindingKind>& kinds = ReportedKinds();
    std::vector<Case> cases;
    std::unordered_map<std::string, size_t> case_of;
    // Returns the case index for a name, adding a case the first time the name is seen, so cases
    // keep first-seen order and no name repeats.
    const auto place = [&](const std::string& name) {
        const auto [it, added] = case_of.emplace(name, cases.size());
        if (added) cases.push_back({name, {}, false});
        return it->second;
    };
    for (const FormatPage& page : run.Pages) place(page.Caption);
    if (run.Findings) {
        for (size_t i = 0; i < run.Findings->size(); ++i) {
            const Finding f = (*run.Findings)[i];
            // Kinds outside ReportedKinds make neither a case nor a failure.
            if (std::find(kinds.begin(), kinds.end(), f.Kind) == kinds.end()) continue;
            Case& c = cases[place(PageOf(run, f))];
            c.Findings.push_back(i);
            if (KindTextOf(f.Kind).Level != "note") c.Faulty = true;
        }
    }
    size_t failures = 0;
    for (const Case& c : cases) failures += c.Faulty ? 1 : 0;
    // tests counts every case, passing ones included; failures counts faulty cases, not findings.
    const std::string counts =
        " tests=\"" + std::to_string(cases.size()) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\"";
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<testsuites name=\"linkmeter-cli\"" << counts << ">\n";
    out << "  <testsuite name=\"" << XmlEscape(run.Command) << "\"" << counts << " skipped=\"0\">\n";
    for (const Case& c : cases) {
        out << "    <testcase name=\"" << XmlEscape(c.Name) << "\" classname=\"" << XmlEscape(run.Command) << "\"";
        if (c.Findings.empty()) {
            out << "/>\n";
            continue;
        }
        out << ">\n";
        // Notes alone (an address moved, one not checked) are no failure: they go to the case's output.
        std::map<std::string_view, size_t> by_kind;
        // The std::map orders kinds by name: 2 findings of kind A and 1 of kind B give the message
        // "2 A, 1 B" and the type "A,B".
        for (const size_t i : c.Findings) ++by_kind[FindingKindName(run.Findings->KindAt(i))];
        std::string summary, type;
        for (const auto& [kind, count] : by_kind) {
            if (!summary.empty()) summary += ", ";
            summary += std::to_string(count) + " " + std::string(kind);
            if (!type.empty()) type += ",";
            type += kind;
        }
        std::string text;
        for (const size_t i : c.Findings) {
            const Finding f = (*run.Findings)[i];
            text += std::string(FindingKindName(f.Kind));
            if (f.Line > 0) text += " line " + std::to_string(f.Line);
            text += ": " + FindingMessage(f) + "\n";
        }
        if (c.Faulty)
            out << "      <failure message=\"" << XmlEscape(summary) << "\" type=\"" << XmlEscape(type) << "\">"
                << XmlEscape(text) << "</failure>\n";
        else out << "      <system-out>" << XmlEscape(text) << "</system-out>\n";
        out << "    </testcase>\n";
    }
    out << "  </testsuite>\n</testsuites>\n";
}

}  // namespace lm::cli
