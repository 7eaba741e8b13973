/*
 * Sends a run to the writer of the chosen report format, which writes the whole report to the
 * given stream; a value outside the four cases writes nothing.
 */
#include "cli/format_reports.h"

#include "cli/format_html.h"
#include "cli/format_junit.h"
#include "cli/format_markdown.h"
#include "cli/format_sarif.h"

namespace lm::cli {

void WriteReportFormat(ReportFormat format, const FormatRun& run, std::ostream& out) {
    switch (format) {
    case ReportFormat::Sarif: WriteSarif(run, out); break;
    case ReportFormat::Junit: WriteJunit(run, out); break;
    case ReportFormat::Markdown: WriteMarkdown(run, out); break;
    case ReportFormat::Html: WriteHtml(run, out); break;
    }
}

}  // namespace lm::cli
