/*
 * Parses --report FORMAT:FILE arguments and sends a run's results to standard output and to each
 * report file. ReportFanOut is a Formatter whose own streams discard everything. Each result call
 * goes first to the wrapped formatter, then to one formatter per file, whose output is appended to
 * an in-memory string. Nothing reaches disk until Save, which should follow the last result call.
 */
#include "cli/report_files.h"

#include "cli/commands.h"
#include "cli/messages.h"
#include "platform/replace_file.h"

namespace lm::cli {

ReportFile ParseReportFile(std::string_view text) {
    // The first colon splits the format from the file, so "X:a:b" gives the format name "X" and
    // the path "a:b".
    const size_t colon = text.find(':');
    const OutputFormat* format = colon == std::string_view::npos ? nullptr : FindOutputFormat(text.substr(0, colon));
    // Fails when there is no colon, the format name is unknown, or nothing follows the colon ("X:"
    // has colon + 1 equal to the size).
    if (!format || colon + 1 == text.size())
        throw UsageError(Tr("invalid --report \"{1}\"; use FORMAT:FILE with {2}", {text, OutputFormatNames()}));
    return {format, std::string(text.substr(colon + 1))};
}

struct ReportFanOut::File {
    std::string Path;
    std::string Text;
    std::unique_ptr<Formatter> Out;
};

ReportFanOut::ReportFanOut(Formatter& out, const std::vector<ReportFile>& files)
    : Formatter(OutputStreams{.Out = [](std::string_view) {}, .Err = [](std::string_view) {}}), m_out(out) {
    for (const ReportFile& report : files) {
        // Each File is on the heap, so the address of its Text captured below stays valid while
        // m_files grows.
        auto file = std::make_unique<File>();
        file->Path = report.Path;
        // What a format writes beside its report (stderr) has no place in the file.
        file->Out = report.Format->Make(OutputStreams{
            .Out = [text = &file->Text](std::string_view part) { text->append(part); },
            .Err = [](std::string_view) {},
        });
        m_files.push_back(std::move(file));
    }
}

ReportFanOut::~ReportFanOut() = default;

void ReportFanOut::Pages(const RunHeader& header, const std::vector<PageEntry>& pages,
                         const std::vector<ReadFailure>& unreadable) {
    m_out.Pages(header, pages, unreadable);
    for (const auto& file : m_files) file->Out->Pages(header, pages, unreadable);
}

void ReportFanOut::Links(const RunHeader& header, const Report& report) {
    m_out.Links(header, report);
    for (const auto& file : m_files) file->Out->Links(header, report);
}

void ReportFanOut::Findings(const RunHeader& header, const Report& report, size_t page_count) {
    m_out.Findings(header, report, page_count);
    for (const auto& file : m_files) file->Out->Findings(header, report, page_count);
}

void ReportFanOut::Sizes(const RunHeader& header, const std::vector<PageEntry>& pages, const SizeSummary& summary,
                         const std::vector<ReadFailure>& unreadable) {
    m_out.Sizes(header, pages, summary, unreadable);
    for (const auto& file : m_files) file->Out->Sizes(header, pages, summary, unreadable);
}

void ReportFanOut::Save() const {
    // Files are written in the order the reports were given, so a FileError from one leaves the
    // later ones unwritten.
    for (const auto& file : m_files) ReplaceFileContent(file->Path, file->Text, FileTask::SaveReport);
}

}  // namespace lm::cli
