#include "cli/format_reports.h"

#include <sstream>
#include <stdexcept>

#include "cli/format_html.h"
#include "cli/format_junit.h"
#include "cli/format_markdown.h"
#include "cli/format_sarif.h"
#include "platform/replace_file.h"
#include "settings/ini_file.h"

namespace lm::cli {

std::optional<ReportFormat> ReportFormatFromName(std::string_view name) {
    if (IniNamesEqual(name, "sarif")) return ReportFormat::Sarif;
    if (IniNamesEqual(name, "junit")) return ReportFormat::Junit;
    if (IniNamesEqual(name, "markdown")) return ReportFormat::Markdown;
    if (IniNamesEqual(name, "html")) return ReportFormat::Html;
    return std::nullopt;
}

void WriteReportFormat(ReportFormat format, const FormatRun& run, std::ostream& out) {
    switch (format) {
    case ReportFormat::Sarif: WriteSarif(run, out); break;
    case ReportFormat::Junit: WriteJunit(run, out); break;
    case ReportFormat::Markdown: WriteMarkdown(run, out); break;
    case ReportFormat::Html: WriteHtml(run, out); break;
    }
}

ReportFile ParseReportFile(std::string_view text) {
    const size_t colon = text.find(':');
    const std::string usage =
        "invalid --report \"" + std::string(text) + "\"; use FORMAT:FILE with sarif, junit, markdown or html";
    if (colon == std::string_view::npos || colon + 1 == text.size()) throw std::invalid_argument(usage);
    const std::optional<ReportFormat> format = ReportFormatFromName(text.substr(0, colon));
    if (!format) throw std::invalid_argument(usage);
    return {*format, std::string(text.substr(colon + 1))};
}

void SaveReportFile(const ReportFile& report, const FormatRun& run) {
    std::ostringstream out;
    WriteReportFormat(report.Format, run, out);
    ReplaceFileContent(report.Path, out.str(), "cannot write the report");
}

}  // namespace lm::cli
