// The output formats of linkmeter-cli, one class each, and the table that
// names them.

#include <filesystem>
#include <sstream>
#include <string>

#include "checks/read_failures.h"
#include "cli/fix_output.h"
#include "cli/format_reports.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "settings/ini_file.h"

namespace lm::cli {

void Formatter::WriteLine(std::string_view line) const {
    m_streams.Out(line);
    m_streams.Out("\n");
}

void Formatter::WriteErrLine(std::string_view line) const {
    m_streams.Err(line);
    m_streams.Err("\n");
}

namespace {

// The reports as the desktop program shows them, one "\n" per line.
class TextFormatter : public Formatter {
public:
    using Formatter::Formatter;

    void Pages(const RunHeader&, const std::vector<PageEntry>& pages,
               const std::vector<ReadFailure>& unreadable) override {
        // Standard output stays a list of pages, one per line, for scripts.
        for (const ReadFailure& failure : unreadable) WriteErrLine(ReadFailureLine(failure));
        for (const auto& page : pages) WriteLine(page.Caption);
    }

    void Links(const RunHeader&, const Report& report) override {
        ForEachLine(report, [&](std::string_view line) { WriteLine(line); });
    }

    void Findings(const RunHeader& header, const Report& report, size_t page_count) override {
        if (header.Fix) WriteFixText(report, *header.Fix, [&](std::string_view line) { WriteLine(line); });
        else ForEachLine(report, [&](std::string_view line) { WriteLine(line); });
        WritePageCount(page_count);
    }

    void Sizes(const RunHeader&, const std::vector<PageEntry>& pages, const SizeSummary& summary,
               const std::vector<ReadFailure>& unreadable) override {
        for (const ReadFailure& failure : unreadable) WriteLine(ReadFailureLine(failure));
        if (pages.empty()) return;
        if (!unreadable.empty()) WriteLine("");
        for (const auto& page : pages) {
            Write(page.Caption);
            Write("\t");
            // A page not measured has an empty column, as in the window.
            WriteLine(page.Size == kSizeNotMeasured ? std::string() : std::to_string(page.Size));
        }
        WriteLine("");
        WriteLine(SizeMessageText(summary, UserDecimalSeparator()));
        WritePageCount(pages.size());
    }

protected:
    // The last line a person at a terminal sees: how much was looked at.
    void WritePageCount(size_t page_count) const {
        if (CountPages()) WriteErrLine("Проверено страниц: " + std::to_string(page_count));
    }
};

// One workflow command per finding, with paths relative to the current
// folder; what is no finding (pages, sizes, a link list) as the text has it.
class GithubFormatter : public TextFormatter {
public:
    using TextFormatter::TextFormatter;

    void Findings(const RunHeader& header, const Report& report, size_t) override {
        const std::string current = WithTrailingSlash(std::filesystem::current_path().native());
        for (size_t i = 0; i < report.Findings.size(); ++i)
            WriteLine(header.Fix ? FixGithubCommand(report, i, *header.Fix, current)
                                 : GithubCommand(report.Findings[i], current));
    }
};

// The pages as objects {"page": ...}, with "bytes" once their sizes are known.
Json PagesJson(const std::vector<PageEntry>& pages, bool with_bytes) {
    Json out = Json::array();
    for (const auto& page : pages) {
        Json item = Json::object();
        PutBytes(item, "page", page.Caption);
        if (with_bytes) item["bytes"] = page.Size;
        out.push_back(std::move(item));
    }
    return out;
}

// Folders and pages that could not be read, as JSON findings beside what the
// command prints; nothing when there are none.
void PutReadFailures(Json& doc, const std::vector<ReadFailure>& failures, std::string_view folder) {
    if (failures.empty()) return;
    FindingList findings;
    AddReadFailures(failures, findings);
    doc["findings"] = FindingsJson(findings, folder);
}

// The entries of the link list of one kind, one at a time.
JsonItems LinkEntries(const FindingList& findings, FindingKind kind) {
    return [&findings, kind](const auto& put) {
        for (size_t i = 0; i < findings.size(); ++i) {
            if (findings.KindAt(i) != kind) continue;
            Json item = Json::object();
            PutBytes(item, "entry", findings.EntryAt(i));
            const LineNumber line = findings.LineAt(i);
            item["line"] = line > 0 ? Json(line) : Json(nullptr);
            put(item);
        }
    };
}

// One JSON document per run (cli/output.h has its fields).
class JsonFormatter : public Formatter {
public:
    using Formatter::Formatter;

    bool WritesEmptyRuns() const override { return true; }

    void Pages(const RunHeader& header, const std::vector<PageEntry>& pages,
               const std::vector<ReadFailure>& unreadable) override {
        Json doc = HeaderOf(header);
        doc["pages"] = PagesJson(pages, false);
        PutReadFailures(doc, unreadable, header.Folder);
        WriteWhole(std::move(doc));
    }

    void Links(const RunHeader& header, const Report& report) override {
        Json doc = HeaderOf(header);
        // A page may list millions of entries: they are written one at a time.
        for (const char* key : {"loaded_resources", "links", "anchors"}) doc[key] = Json::array();
        if (FoundFaults(report)) {
            doc["findings"] =
                FindingsJson(report.Findings.Kept([&](size_t i) { return IsFault(report.Findings.KindAt(i)); }),
                             FolderPart(header.Folder));
        }
        PutSummary(doc);
        WriteJsonStreamed(doc,
                          {{"loaded_resources", LinkEntries(report.Findings, FindingKind::ListedResource)},
                           {"links", LinkEntries(report.Findings, FindingKind::ListedLink)},
                           {"anchors", LinkEntries(report.Findings, FindingKind::ListedAnchor)}},
                          [&](std::string_view text) { Write(text); });
        Write("\n");
    }

    void Findings(const RunHeader& header, const Report& report, size_t page_count) override {
        Json doc = HeaderOf(header);
        doc["pages"] = page_count;
        if (report.External) doc["external"] = ExternalCountsJson(*report.External);
        const auto write = [&](std::string_view text) { Write(text); };
        if (header.Fix) WriteFixJson(std::move(doc), report, header.Folder, *header.Fix, write);
        else WriteFindingsDocument(std::move(doc), report.Findings, header.Folder, write);
        Write("\n");
    }

    void Sizes(const RunHeader& header, const std::vector<PageEntry>& pages, const SizeSummary& summary,
               const std::vector<ReadFailure>& unreadable) override {
        Json doc = HeaderOf(header);
        doc["pages"] = PagesJson(pages, true);
        // In bytes; the text summary gives the same figures in kilobytes.
        Json totals = nullptr;
        if (summary.Count > 0) {
            totals = Json::object();
            totals["min"] = summary.Min;
            totals["avg"] = double(summary.Sum) / double(summary.Count);
            totals["max"] = summary.Max;
        }
        doc["totals"] = std::move(totals);
        PutReadFailures(doc, unreadable, header.Folder);
        WriteWhole(std::move(doc));
    }

private:
    static Json HeaderOf(const RunHeader& header) {
        return JsonHeader(header.Command, header.FolderKey, header.Folder, header.Settings);
    }

    void WriteWhole(Json doc) const {
        PutSummary(doc);
        WriteLine(DumpJson(doc));
    }
};

// A report for CI systems or people, written whole by its unit
// (cli/format_reports.h). It describes a check: `pages` and `links` have no
// such report (the table marks it, and main refuses them).
template <ReportFormat kFormat>
class ReportFormatter : public Formatter {
public:
    using Formatter::Formatter;

    void Pages(const RunHeader&, const std::vector<PageEntry>&, const std::vector<ReadFailure>&) override {}
    void Links(const RunHeader&, const Report&) override {}

    void Findings(const RunHeader& header, const Report& report, size_t) override {
        FormatRun run = RunOf(header, report.Findings, header.Pages, false);
        run.External = report.External;
        WriteRun(run);
    }

    void Sizes(const RunHeader& header, const std::vector<PageEntry>& pages, const SizeSummary&,
               const std::vector<ReadFailure>& unreadable) override {
        FindingList findings;
        AddReadFailures(unreadable, findings);
        WriteRun(RunOf(header, findings, pages, true));
    }

private:
    static FormatRun RunOf(const RunHeader& header, const FindingList& findings, std::span<const PageEntry> pages,
                           bool with_bytes) {
        FormatRun run;
        run.Command = header.Command;
        run.Folder = header.Folder;
        run.Version = LINKMETER_VERSION;
        run.CurrentFolder = WithTrailingSlash(std::filesystem::current_path().native());
        run.Findings = &findings;
        for (const PageEntry& page : pages)
            run.Pages.push_back({page.Caption, with_bytes ? page.Size : kSizeNotMeasured});
        return run;
    }

    void WriteRun(const FormatRun& run) const {
        std::ostringstream out;
        WriteReportFormat(kFormat, run, out);
        Write(out.view());
    }
};

template <class F>
std::unique_ptr<Formatter> Make(OutputStreams streams) {
    return std::make_unique<F>(std::move(streams));
}

constexpr OutputFormat kOutputFormats[] = {
    {"text", Make<TextFormatter>},
    {"json", Make<JsonFormatter>},
    {"github", Make<GithubFormatter>},
    {"sarif", Make<ReportFormatter<ReportFormat::Sarif>>, true},
    {"junit", Make<ReportFormatter<ReportFormat::Junit>>, true},
    {"markdown", Make<ReportFormatter<ReportFormat::Markdown>>, true},
    {"html", Make<ReportFormatter<ReportFormat::Html>>, true},
};

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kOutputFormats; }

const OutputFormat* FindOutputFormat(std::string_view name) {
    for (const OutputFormat& format : kOutputFormats)
        if (IniNamesEqual(name, format.Name)) return &format;
    return nullptr;
}

std::string OutputFormatNames() {
    std::string names;
    const std::span<const OutputFormat> formats = OutputFormats();
    for (size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) names += i + 1 == formats.size() ? Tr(" or ") : ", ";
        names += formats[i].Name;
    }
    return names;
}

}  // namespace lm::cli
