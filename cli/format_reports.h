#pragma once
// The report formats for CI systems and people, by name, and the reports a
// run writes to files beside its standard output (--report FORMAT:FILE).

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/format_common.h"

namespace lm::cli {

enum class ReportFormat { Sarif, Junit, Markdown, Html };

// "sarif", "junit", "markdown" or "html", in any case; nothing for another name.
std::optional<ReportFormat> ReportFormatFromName(std::string_view name);

void WriteReportFormat(ReportFormat format, const FormatRun& run, std::ostream& out);

// One --report: the format and the file.
struct ReportFile {
    ReportFormat Format = ReportFormat::Sarif;
    std::string Path;
};

// "FORMAT:FILE"; throws std::invalid_argument, with a message for the user,
// for an unknown format or an empty file name.
ReportFile ParseReportFile(std::string_view text);

// Writes the report whole or not at all: into a temporary file beside it,
// renamed over it once complete. Throws std::runtime_error on failure.
void SaveReportFile(const ReportFile& report, const FormatRun& run);

}  // namespace lm::cli
