#pragma once
// What the report formats for CI systems and people (SARIF, JUnit, Markdown,
// HTML) share: the run they describe and the names of each finding kind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/report.h"

namespace lm::cli {

// One page of the run with its weight (for `sizes`; -1 when not known).
struct FormatPage {
    std::string Caption;  // relative to the folder, as the page list shows it
    long long Bytes = -1;
};

// One run of a command, as every format reads it.
struct FormatRun {
    std::string Command;        // "check", "yo" or "sizes"
    std::string Folder;         // absolute, ending with "/"
    std::string Version;        // of linkmeter-cli
    std::string CurrentFolder;  // absolute, ending with "/": where CI tools resolve relative paths from
    const FindingList* Findings = nullptr;
    std::vector<FormatPage> Pages;  // every page of the site, in the page list's order
    std::optional<ExternalCounts> External;
};

// A kind of finding as the formats name it.
struct KindText {
    std::string_view Id;       // FindingKindName
    std::string_view Level;    // "error", "warning" or "note", as the GitHub output ranks it
    std::string_view English;  // a short title
    std::string_view Russian;
};

// The kinds a run of check, yo or sizes may find, in the order of the JSON summary.
const std::vector<FindingKind>& ReportedKinds();
KindText KindTextOf(FindingKind kind);

// What one finding says, as the GitHub output's message (without its escapes).
std::string FindingMessage(const Finding& finding);

// The path of a finding's page (file, folder) relative to the run's folder.
std::string PageOf(const FormatRun& run, const Finding& finding);

// The number of findings of each kind of ReportedKinds, in that order.
std::vector<long long> CountsByKind(const FindingList& findings);

// A path as a URI reference: relative to `base` (a folder text ending with
// "/") when it lies inside it, otherwise a file:// URI; every byte other than
// letters, digits, "-._~/" percent-encoded.
std::string PathUri(std::string_view base, std::string_view path);

// Text escaped for XML and HTML content and attribute values; bytes that are
// not valid UTF-8, and control characters XML forbids, become U+FFFD.
std::string XmlEscape(std::string_view text);

// The bytes as valid UTF-8 (an invalid sequence becomes U+FFFD), as JSON must hold them.
std::string Utf8(std::string_view bytes);

}  // namespace lm::cli
