#pragma once
// The machine-readable forms of linkmeter-cli's output: a JSON document per
// run, and GitHub Actions workflow commands, one per finding.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "checks/page_sizes.h"
#include "checks/read_failures.h"
#include "checks/report.h"
#include "settings/settings.h"

namespace lm::cli {

struct FixView;

using Json = nlohmann::ordered_json;

// Where a formatter writes: the report, and the lines beside it (stderr).
using Writer = std::function<void(std::string_view)>;
struct OutputStreams {
    Writer Out;
    Writer Err;
    // The text report ends with the count of pages on Err (a terminal, not silenced).
    bool CountPages = false;
};

// What every document of a run starts with.
struct RunHeader {
    std::string_view Command;    // "pages", "links", "check", "sizes" or "yo"
    std::string_view FolderKey;  // "folder", or "page" for `links`
    std::string_view Folder;     // the folder text (ending with "/") or the page
    const TSettings& Settings;
    // The site's pages in the page list's order; none for `links`.
    std::span<const PageEntry> Pages = {};
    // `check` with suggestions, sources or grouping asked for: the notes of
    // each finding and the grouping; nullptr otherwise. Formats without a form
    // for them leave them out.
    const FixView* Fix = nullptr;
};

// One form of the output. A command runs, then hands its results to the
// formatter chosen by --format, which writes them whole.
class Formatter {
public:
    explicit Formatter(OutputStreams streams) : m_streams(std::move(streams)) {}
    virtual ~Formatter() = default;

    // `pages`: the site's pages; the folders the scan could not read.
    virtual void Pages(const RunHeader& header, const std::vector<PageEntry>& pages,
                       const std::vector<ReadFailure>& unreadable) = 0;
    // `links`: the link list of one page.
    virtual void Links(const RunHeader& header, const Report& report) = 0;
    // `check` and `yo`: the findings of `page_count` pages.
    virtual void Findings(const RunHeader& header, const Report& report, size_t page_count) = 0;
    // `sizes`: every page with its size (PageEntry::Size), the summary,
    // and the folders and pages that could not be read.
    virtual void Sizes(const RunHeader& header, const std::vector<PageEntry>& pages, const SizeSummary& summary,
                       const std::vector<ReadFailure>& unreadable) = 0;
    // Whether a run that found no pages is still written (as a document
    // that says so); otherwise nothing is written for it.
    virtual bool WritesEmptyRuns() const { return false; }

protected:
    void Write(std::string_view text) const { m_streams.Out(text); }
    void WriteLine(std::string_view line) const;
    void WriteErrLine(std::string_view line) const;
    bool CountPages() const { return m_streams.CountPages; }

private:
    OutputStreams m_streams;
};

// The formats --format accepts, in the order the help names them; the first
// is the default. A new format is a Formatter class and one row here.
struct OutputFormat {
    std::string_view Name;
    std::unique_ptr<Formatter> (*Make)(OutputStreams streams);
    // A report of a check (check, sizes, yo) that has no form for a list of
    // pages or links.
    bool ChecksOnly = false;
};
std::span<const OutputFormat> OutputFormats();

// The format of that name, in any case; nullptr when there is none.
const OutputFormat* FindOutputFormat(std::string_view name);

// The names for a message: "text, json, github, ... or html".
std::string OutputFormatNames();

// Puts the bytes under `key`. Valid UTF-8 goes in as it is (JSON escapes
// line breaks and quotes itself). Other bytes cannot be a JSON string: the
// string then holds U+FFFD for each byte that is no part of a valid
// character, and `key` + "_hex" beside it holds every byte as two lower-case
// hex digits, so the name can always be had back exactly.
void PutBytes(Json& object, std::string_view key, std::string_view bytes);


// The start of every JSON document: tool, schema_version (1; it grows when a
// field changes meaning or goes away, not when one is added), version,
// command, folder (or page) and the effective settings.
Json JsonHeader(std::string_view command, std::string_view folder_key, std::string_view folder,
                const TSettings& settings);

// One object per finding, in the given order: kind, page, line (null when
// unknown), entry and, for an entry that names one, target; paths (and the
// entry of an unreferenced file) relative to `folder`. An external address
// has status, error and final_url instead of a target, each null when it
// does not apply.
Json FindingJson(const Finding& finding, std::string_view folder);
Json FindingsJson(const FindingList& findings, std::string_view folder);

// {"checked": N, "failed": M, "unchecked": K}: the counts of a run that checked external links.
Json ExternalCountsJson(const ExternalCounts& counts);

// Adds "summary" to the end of a document: the number of its findings of each
// kind, every kind named (0 when none), and "total".
void PutSummary(Json& document);

// Gives the items of one array of a document, each through `put`, one at a time.
using JsonItems = std::function<void(const std::function<void(const Json&)>& put)>;

// The document as DumpJson gives it, with the empty arrays of the top-level
// keys named in `arrays` (in the document's order) filled by their items,
// written a piece at a time: an array of millions of items is never held
// as one document.
void WriteJsonStreamed(const Json& document, const std::vector<std::pair<std::string, JsonItems>>& arrays,
                       const std::function<void(std::string_view)>& write);

// The document with "findings" and "summary" added, as DumpJson gives it,
// written a finding at a time: a report of millions of findings is never
// held as one document.
void WriteFindingsDocument(Json document, const FindingList& findings, std::string_view folder,
                           const std::function<void(std::string_view)>& write);

// The patterns of an ignore file: one per line; blank lines and lines whose
// first non-blank character is "#" are none, and a "#" elsewhere belongs to
// the pattern (an entry names an anchor with it). Trailing blanks and CR go.
std::vector<std::string> IgnorePatterns(std::string_view file_text);

// Drops the findings whose entry, as the JSON output shows it, matches one of
// the patterns (fnmatch(3) without flags: "*" and "?" match "/" too, "[...]"
// is a set); the report's lines follow them.
void DropIgnored(Report& report, std::string_view folder, const std::vector<std::string>& patterns);

// Escapes for the data of a workflow command ("%", CR, LF) and for its
// property values (those and ":" and ",").
std::string GithubEscapeData(std::string_view text);
std::string GithubEscapeProperty(std::string_view text);

// The workflow command of one finding: "::error" or "::warning" with the file
// relative to `current_folder` (an absolute folder text ending with "/"), the
// line when known and a title naming the kind; the message is the entry
// (for an unreferenced file, that nothing refers to it).
std::string GithubCommand(const Finding& finding, std::string_view current_folder);

// The document as UTF-8 text, indented by two blanks, without a final line break.
std::string DumpJson(const Json& document);

}  // namespace lm::cli
