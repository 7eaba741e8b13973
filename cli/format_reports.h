#pragma once
// The report formats for CI systems and people (SARIF, JUnit, Markdown,
// HTML) by their units; cli/formats.cpp makes each a Formatter.

#include <ostream>

#include "cli/format_common.h"

namespace lm::cli {

enum class ReportFormat { Sarif, Junit, Markdown, Html };

void WriteReportFormat(ReportFormat format, const FormatRun& run, std::ostream& out);

}  // namespace lm::cli
