#pragma once
// The files of --report FORMAT:FILE: reports a run writes beside its
// standard output, each through the formatter of its format, in any format
// --format takes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"

namespace lm::cli {

// One --report: the format and the file.
struct ReportFile {
    const OutputFormat* Format = nullptr;
    std::string Path;
};

// "FORMAT:FILE" (the file may hold ":" itself); throws UsageError for an
// unknown format or an empty file name.
ReportFile ParseReportFile(std::string_view text);

// The formatter of standard output and one per report file, each given the
// same results. The files are kept in memory until Save.
class ReportFanOut : public Formatter {
public:
    ReportFanOut(Formatter& out, const std::vector<ReportFile>& files);
    ~ReportFanOut() override;

    void Pages(const RunHeader& header, const std::vector<PageEntry>& pages,
               const std::vector<ReadFailure>& unreadable) override;
    void Links(const RunHeader& header, const Report& report) override;
    void Findings(const RunHeader& header, const Report& report, size_t page_count) override;
    void Sizes(const RunHeader& header, const std::vector<PageEntry>& pages, const SizeSummary& summary,
               const std::vector<ReadFailure>& unreadable) override;
    bool WritesEmptyRuns() const override { return m_out.WritesEmptyRuns(); }

    // Writes each report whole or not at all: into a temporary file beside
    // it, renamed over it once complete. Throws FileError on failure.
    void Save() const;

private:
    struct File;
    Formatter& m_out;
    std::vector<std::unique_ptr<File>> m_files;
};

}  // namespace lm::cli
