// linkmeter-cli: the checks of the desktop program, headless, for scripts and CI.
// Output is UTF-8 on stdout, one "\n" per line; pages come in the ascending
// order of the page list's "Веб-страница" column, so the output does not
// depend on the order in which the file system lists a folder.
// Exit status: 0 success, 1 a check found something, 2 a usage error or a
// folder or page that does not exist. --format json and --format github put
// the same results in forms other programs read (cli/output.h), with the same status.

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/page_links.h"
#include "analysis/page_list.h"
#include "analysis/site_address.h"
#include "analysis/source_index.h"
#include "checks/fix_patch.h"
#include "checks/integrity.h"
#include "checks/link_list_report.h"
#include "checks/page_reading.h"
#include "checks/page_sizes.h"
#include "checks/read_failures.h"
#include "checks/yo_check.h"
#include "checks/yo_dictionary.h"
#include "cli/fix_output.h"
#include "cli/output.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "settings/comma_text.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace {

using namespace lm;
using lm::cli::Json;
using lm::cli::OutputFormat;

constexpr int kExitOk = 0;
constexpr int kExitFindings = 1;
constexpr int kExitUsage = 2;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CommonOptions {
    std::string SettingsFile;
    bool NoRecursive = false;
    bool Html5 = false;
    bool UnusedAnchors = false;
    bool NoUnusedFiles = false;
    std::vector<std::string> Exclude;
    std::string Encoding;
    std::string SiteUrl;
    std::string HostingName;
    std::string FormatName;
    std::vector<std::string> Ignore;
    std::string IgnoreFile;
    std::string MaxPageSize;
    bool Doubtful = false;
    bool NaturalOrder = false;
    bool Quiet = false;
    OutputFormat Format = OutputFormat::Text;
};

// The options of the network phase of `check`.
struct ExternalOptions {
    bool External = false;
    std::vector<std::string> ExcludeUrls;
    std::string MaxConcurrency;
    std::string MaxPerHost;
    std::string TimeoutSeconds;
    std::string Accept;
    std::string DeadlineSeconds;
    std::string CacheTtlSeconds;
    bool NoCache = false;
};

void AddExternalOptions(CLI::App& cmd, ExternalOptions& o) {
    cmd.add_flag("--external", o.External, "Also check http and https links to other sites over the network");
    cmd.add_option("--exclude-url", o.ExcludeUrls,
                   "Do not check external addresses this regular expression (ECMAScript) finds (repeatable)")
        ->type_name("REGEX");
    cmd.add_option("--max-concurrency", o.MaxConcurrency, "Requests at once, at most (default 32)")->type_name("N");
    cmd.add_option("--max-per-host", o.MaxPerHost, "Requests at once to one host, at most (default 4)")->type_name("N");
    cmd.add_option("--timeout", o.TimeoutSeconds, "Seconds one request may take (default 20)")->type_name("SECONDS");
    cmd.add_option("--accept", o.Accept, "HTTP statuses that count as success, e.g. 200..299,403 (default 200..299)")
        ->type_name("LIST");
    cmd.add_option("--external-deadline", o.DeadlineSeconds,
                   "Seconds the whole network phase may take; what is left is not checked (default 300)")
        ->type_name("SECONDS");
    cmd.add_option("--cache-ttl", o.CacheTtlSeconds, "Seconds a cached answer stays good (default 86400)")
        ->type_name("SECONDS");
    cmd.add_flag("--no-cache", o.NoCache, "Neither read nor write the cache of answers");
}

// A status of --accept: a whole number from 100 to 599.
std::optional<int> ParseStatus(std::string_view text) {
    const std::optional<int> status = ParsePositiveInt(text);
    if (!status || *status < 100 || *status > 599) return std::nullopt;
    return status;
}

// "200..299,403": ranges and single statuses, separated by commas.
std::vector<std::pair<int, int>> ParseAccept(std::string_view list) {
    std::vector<std::pair<int, int>> ranges;
    const auto bad = [&] {
        return UsageError("invalid --accept list \"" + std::string(list) +
                          "\"; use statuses and ranges from 100 to 599, such as 200..299,403");
    };
    std::string_view rest = list;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const size_t dots = item.find("..");
        const std::optional<int> low = ParseStatus(item.substr(0, dots));
        const std::optional<int> high = dots == std::string_view::npos ? low : ParseStatus(item.substr(dots + 2));
        if (!low || !high || *low > *high) throw bad();
        ranges.emplace_back(*low, *high);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return ranges;
}

// A count of an option: a whole number from 1.
size_t CountOption(std::string_view option, const std::string& text) {
    const std::optional<int> count = ParsePositiveInt(text);
    if (!count) throw UsageError("invalid " + std::string(option) + " \"" + text + "\"; use a whole number from 1");
    return size_t(*count);
}

// Seconds of an option: a number above 0 (with a fraction, if need be) or, where `zero` allows it, 0.
std::chrono::milliseconds SecondsOption(std::string_view option, const std::string& text, bool zero = false) {
    double seconds = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || !(seconds > 0 || (zero && seconds == 0)) ||
        seconds > 1e9)
        throw UsageError("invalid " + std::string(option) + " \"" + text + "\"; use a number of seconds" +
                         (zero ? "" : " above 0"));
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
}

// The options of the network phase; a pattern that is no regular expression is a usage error.
ExternalLinkOptions EffectiveExternalOptions(const ExternalOptions& o) {
    ExternalLinkOptions options;
    for (const std::string& pattern : o.ExcludeUrls) {
        try {
            std::regex(pattern, std::regex::ECMAScript);
        } catch (const std::regex_error& e) {
            throw UsageError("invalid --exclude-url pattern \"" + pattern + "\": " + e.what());
        }
    }
    options.ExcludeUrls = o.ExcludeUrls;
    if (!o.MaxConcurrency.empty()) options.MaxConcurrency = CountOption("--max-concurrency", o.MaxConcurrency);
    if (!o.MaxPerHost.empty()) options.MaxPerHost = CountOption("--max-per-host", o.MaxPerHost);
    if (!o.TimeoutSeconds.empty()) options.RequestTimeout = SecondsOption("--timeout", o.TimeoutSeconds);
    if (!o.Accept.empty()) options.Accept = ParseAccept(o.Accept);
    if (!o.DeadlineSeconds.empty()) options.Deadline = SecondsOption("--external-deadline", o.DeadlineSeconds);
    if (!o.CacheTtlSeconds.empty())
        options.CacheTtl =
            std::chrono::duration_cast<std::chrono::seconds>(SecondsOption("--cache-ttl", o.CacheTtlSeconds, true));
    options.UseCache = !o.NoCache;
    return options;
}

void AddCommonOptions(CLI::App& cmd, CommonOptions& o) {
    cmd.add_option("--settings", o.SettingsFile, "Read settings from this INI file (otherwise defaults)");
    cmd.add_flag("--no-recursive", o.NoRecursive, "Do not descend into subfolders");
    cmd.add_flag("--html5", o.Html5, "Read pages as a browser does (tags over several lines, references, srcset, CSS)");
    cmd.add_option("--max-page-size", o.MaxPageSize, "A larger page (in megabytes) is not read, only reported")
        ->type_name("N");
    cmd.add_flag("--unused-anchors", o.UnusedAnchors, "Report in-page anchors that no link uses");
    cmd.add_flag("--no-unused-files", o.NoUnusedFiles, "Do not report files that nothing refers to");
    cmd.add_option("--exclude", o.Exclude, "Files directly in this folder always count as used (repeatable)")
        ->type_name("DIR");
    cmd.add_option("--encoding", o.Encoding, "Code page of pages for the ё check: utf-8 or windows-1251");
    cmd.add_option("--site-url", o.SiteUrl,
                   "The site's public address (http:// or https://): root-relative links count from its path, "
                   "and links to it are checked as local")
        ->type_name("URL");
    cmd.add_option("--hosting", o.HostingName,
                   "Where the site is published: files (default), server, github-pages or netlify")
        ->type_name("HOST");
    cmd.add_flag("--doubtful", o.Doubtful, "The ё check also reports doubtful words");
    cmd.add_flag("--natural-order", o.NaturalOrder, "Keep links in page order instead of alphabetical order");
    cmd.add_flag("-q,--quiet", o.Quiet, "No progress display on stderr");
}

// A folder argument made absolute, lexically, against the current directory,
// with a trailing "/" (a "\" at its end is part of the folder's name).
std::string AbsoluteFolderText(const std::string& arg) { return WithTrailingSlash(ExpandFileName(arg)); }

TSettings EffectiveSettings(const CommonOptions& o) {
    // Without --settings every field keeps its default: the desktop program's own file is never read.
    TSettings s(o.SettingsFile);
    if (!o.SettingsFile.empty()) {
        // Only a regular file is a settings file; a FIFO or a device in its place is not read.
        if (!IniFileExists(o.SettingsFile)) throw UsageError("settings file not found: " + o.SettingsFile);
        s.Load();
    }
    if (o.NoRecursive) s.RecursiveScan = false;
    if (o.Html5) s.Html5Reading = true;
    if (!o.MaxPageSize.empty()) s.MaxPageSizeMB = *ParsePositiveInt(o.MaxPageSize);
    if (o.UnusedAnchors) s.ShowUnusedAnchors = true;
    if (o.NoUnusedFiles) s.ShowUnusedFiles = false;
    if (o.Doubtful) s.CheckEYoWords = true;
    if (o.NaturalOrder) s.AlphaOrder = false;
    if (!o.Encoding.empty())
        s.YoEncoding = IniNamesEqual(o.Encoding, kYoEncodingWindows1251) ? kYoEncodingWindows1251 : kYoEncodingUtf8;
    if (!o.SiteUrl.empty()) s.SiteUrl = o.SiteUrl;
    if (!s.SiteUrl.empty()) {
        // A settings file's address is checked as the option's is: no check may quietly go without it.
        std::string why;
        const std::optional<std::string> url = NormalizedSiteUrl(s.SiteUrl, &why);
        if (!url) throw UsageError("invalid site address \"" + s.SiteUrl + "\": " + why);
        s.SiteUrl = *url;
    }
    if (!o.HostingName.empty()) s.Hosting = std::string(HostingName(*HostingFromName(o.HostingName)));
    if (!o.Exclude.empty()) {
        std::vector<std::string> folders = CommaTextToList(s.ExclusionFolders);
        for (const auto& dir : o.Exclude) folders.push_back(AbsoluteFolderText(dir));
        s.ExclusionFolders = ListToCommaText(folders);
    }
    return s;
}

// Progress on stderr, only when it is a terminal and not silenced.
class Progress {
public:
    Progress(bool quiet) : m_enabled(!quiet && ::isatty(STDERR_FILENO)) {}
    ~Progress() { Clear(); }

    void Start(std::string label, long long total) {
        m_label = std::move(label);
        m_total = total;
        m_done = 0;
        Show(true);
    }
    void Step() {
        ++m_done;
        Show(false);
    }
    void Set(long long done) {
        m_done = done;
        Show(false);
    }
    void Clear() {
        if (m_enabled && m_shown) std::fputs("\r\033[K", stderr);
        m_shown = false;
    }

private:
    void Show(bool force) {
        if (!m_enabled) return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - m_last < std::chrono::milliseconds(100) && m_done != m_total) return;
        m_last = now;
        if (m_total > 0)
            std::fprintf(stderr, "\r\033[K%s: %lld/%lld (%d%%)", m_label.c_str(), m_done, m_total,
                         ProgressPercent(m_done, m_total));
        else
            std::fprintf(stderr, "\r\033[K%s: %lld", m_label.c_str(), m_done);
        std::fflush(stderr);
        m_shown = true;
    }

    bool m_enabled;
    bool m_shown = false;
    std::string m_label;
    long long m_total = 0;
    long long m_done = 0;
    std::chrono::steady_clock::time_point m_last{};
};

void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void PrintLines(const std::vector<std::string>& lines) {
    for (const auto& l : lines) PrintLine(l);
}

// The report's lines, each written as it is rendered.
void PrintReport(const Report& report) { ForEachLine(report, PrintLine); }

struct ScannedSite {
    std::string FolderText;
    std::vector<PageEntry> Pages;
    std::vector<std::string> AllFiles;
    std::vector<ReadFailure> Unreadable;  // folders the scan could not read
};

ScannedSite ScanSite(const std::string& folder_arg, const TSettings& s, Progress& progress) {
    ScannedSite site;
    site.FolderText = AbsoluteFolderText(folder_arg);
    if (!DirectoryExists(site.FolderText)) throw UsageError("folder not found: " + folder_arg);
    progress.Start("Сканирование", 0);
    ScanFolder(site.FolderText, s.RecursiveScan, site.FolderText, site.Pages, site.AllFiles, [&] { progress.Step(); },
               &site.Unreadable);
    progress.Clear();
    SortPagesByCaption(site.Pages);
    return site;
}

void PrintJson(Json document) {
    cli::PutSummary(document);
    PrintLine(cli::DumpJson(document));
}

// One workflow command per finding, with paths relative to the current folder.
void PrintGithub(const FindingList& findings) {
    const std::string current = WithTrailingSlash(std::filesystem::current_path().native());
    for (size_t i = 0; i < findings.size(); ++i) PrintLine(cli::GithubCommand(findings[i], current));
}

// The pages as objects {"page": ...}, with "bytes" once their sizes are known.
Json PagesJson(const std::vector<PageEntry>& pages, bool with_bytes) {
    Json out = Json::array();
    for (const auto& page : pages) {
        Json item = Json::object();
        cli::PutBytes(item, "page", page.Caption);
        if (with_bytes) item["bytes"] = std::stoll(page.SizeText);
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
    doc["findings"] = cli::FindingsJson(findings, folder);
}

int RunPages(const std::string& folder, const TSettings& s, OutputFormat format, Progress& progress) {
    const ScannedSite site = ScanSite(folder, s, progress);
    const int status = site.Unreadable.empty() ? kExitOk : kExitFindings;
    if (format == OutputFormat::Json) {
        Json doc = cli::JsonHeader("pages", "folder", site.FolderText, s);
        doc["pages"] = PagesJson(site.Pages, false);
        PutReadFailures(doc, site.Unreadable, site.FolderText);
        PrintJson(doc);
        return status;
    }
    // Standard output stays a list of pages, one per line, for scripts.
    for (const ReadFailure& failure : site.Unreadable) std::fprintf(stderr, "%s\n", ReadFailureLine(failure).c_str());
    for (const auto& page : site.Pages) PrintLine(page.Caption);
    return status;
}

// The entries of the link list of one kind, one at a time.
cli::JsonItems LinkEntries(const FindingList& findings, FindingKind kind) {
    return [&findings, kind](const auto& put) {
        for (size_t i = 0; i < findings.size(); ++i) {
            if (findings.KindAt(i) != kind) continue;
            Json item = Json::object();
            cli::PutBytes(item, "entry", findings.EntryAt(i));
            const LineNumber line = findings.LineAt(i);
            item["line"] = line > 0 ? Json(line) : Json(nullptr);
            put(item);
        }
    };
}

void WriteStdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int RunLinks(const std::string& page_arg, const TSettings& s, OutputFormat format) {
    const std::string page = ExpandFileName(page_arg);
    if (!FileExists(page)) throw UsageError("page not found: " + page_arg);
    const Report report =
        LinkListReport(ExtractPageLinks(page, PageReadingOf(s), PageSizeLimitOf(s)), s.AlphaOrder, page);
    const int status = FoundFaults(report) ? kExitFindings : kExitOk;
    if (format == OutputFormat::Json) {
        Json doc = cli::JsonHeader("links", "page", page, s);
        // A page may list millions of entries: they are written one at a time.
        for (const char* key : {"loaded_resources", "links", "anchors"}) doc[key] = Json::array();
        if (FoundFaults(report)) {
            const cli::Json faults = cli::FindingsJson(
                report.Findings.Kept([&](size_t i) { return IsFault(report.Findings.KindAt(i)); }), FolderPart(page));
            doc["findings"] = faults;
        }
        cli::PutSummary(doc);
        cli::WriteJsonStreamed(doc,
                               {{"loaded_resources", LinkEntries(report.Findings, FindingKind::ListedResource)},
                                {"links", LinkEntries(report.Findings, FindingKind::ListedLink)},
                                {"anchors", LinkEntries(report.Findings, FindingKind::ListedAnchor)}},
                               WriteStdout);
        std::fputc('\n', stdout);
        return status;
    }
    PrintReport(report);
    return status;
}

// The findings in the chosen format; the text report otherwise.
void PrintFindings(std::string_view command, const ScannedSite& site, const TSettings& s, OutputFormat format,
                   const Report& report) {
    switch (format) {
        case OutputFormat::Text: PrintReport(report); break;
        case OutputFormat::Github: PrintGithub(report.Findings); break;
        case OutputFormat::Json: {
            Json header = cli::JsonHeader(command, "folder", site.FolderText, s);
            if (report.External) header["external"] = cli::ExternalCountsJson(*report.External);
            cli::WriteFindingsDocument(std::move(header), report.Findings, site.FolderText, WriteStdout);
            std::fputc('\n', stdout);
            break;
        }
    }
}

// The options of `check` that lead from findings to fixes.
struct FixOptions {
    std::string GroupBy;
    bool Suggest = false;
    std::vector<std::string> Sources;
};

// The findings with their suggestions, or grouped by target.
void PrintFixFindings(const ScannedSite& site, const TSettings& s, OutputFormat format, const Report& report,
                      const FixOptions& fix) {
    cli::FixView view;
    view.GroupByTarget = !fix.GroupBy.empty();
    if (s.SuggestFixes) cli::PutSuggestions(report, site.FolderText, site.AllFiles, site.Pages, view.Notes);
    const std::string current = WithTrailingSlash(std::filesystem::current_path().native());
    if (!s.SourceFolders.empty()) {
        SourceIndex sources;
        for (const std::string& folder : CommaTextToList(s.SourceFolders)) {
            if (!DirectoryExists(folder)) throw UsageError("source folder not found: " + folder);
            sources.AddFolder(AbsoluteFolderText(folder), site.FolderText);
        }
        cli::PutSources(report, site.FolderText, sources, current, view.Notes);
    }
    switch (format) {
    case OutputFormat::Text: cli::WriteFixText(report, view, PrintLine); break;
    case OutputFormat::Github:
        for (size_t i = 0; i < report.Findings.size(); ++i) PrintLine(cli::FixGithubCommand(report, i, view, current));
        break;
    case OutputFormat::Json: {
        Json header = cli::JsonHeader("check", "folder", site.FolderText, s);
        if (s.SuggestFixes) header["settings"]["suggest_fixes"] = true;
        if (!s.SourceFolders.empty()) cli::PutBytes(header["settings"], "source_folders", s.SourceFolders);
        if (report.External) header["external"] = cli::ExternalCountsJson(*report.External);
        cli::WriteFixJson(std::move(header), report, site.FolderText, view, WriteStdout);
        std::fputc('\n', stdout);
        break;
    }
    }
}

// `fix`: the suggestions of a check as a patch, or made in the pages with --write.
int RunFix(const std::string& folder, TSettings s, bool write, Progress& progress) {
    s.SuggestFixes = true;
    ScannedSite site = ScanSite(folder, s, progress);
    // When each page was last changed before the check read it.
    std::map<std::string, std::filesystem::file_time_type> read_at;
    for (const PageEntry& page : site.Pages) {
        std::error_code error;
        read_at[site.FolderText + page.Caption] =
            std::filesystem::last_write_time(site.FolderText + page.Caption, error);
    }
    progress.Start("Проверка", 2 * (long long)site.Pages.size());
    const Report report = CheckIntegrity(site.Pages, site.FolderText, site.AllFiles, s, [&] {
        progress.Step();
        return true;
    });
    progress.Clear();
    cli::FixView view;
    cli::PutSuggestions(report, site.FolderText, site.AllFiles, site.Pages, view.Notes);
    const std::map<std::string, std::vector<EntryEdit>> edits = cli::EditsByPage(report, view.Notes);
    std::string name = site.FolderText.substr(0, site.FolderText.size() - 1);
    name = name.substr(name.rfind('/') + 1);
    int status = kExitOk;
    for (const auto& [page, page_edits] : edits) {
        const std::string relative = cli::RelativeToFolder(site.FolderText, page);
        std::string before;
        std::error_code error;
        const auto it = read_at.find(page);
        if (!ReadRawFile(page, before) ||
            (it != read_at.end() && std::filesystem::last_write_time(page, error) != it->second)) {
            PrintLine("Страница " + page + " изменилась после проверки и оставлена как есть");
            status = kExitFindings;
            continue;
        }
        const std::string after = ApplyEntryEdits(before, page_edits);
        if (after == before) continue;
        if (!write) {
            WriteStdout(UnifiedDiff(before, after, name + "/" + relative));
            status = kExitFindings;
            continue;
        }
        std::string reason;
        switch (WritePageIfUnchanged(page, before, after, &reason)) {
        case PageWrite::Written:
            PrintLine("Исправлена страница " + page);
            for (const EntryEdit& e : page_edits) PrintLine("- " + e.Entry + " → " + e.Replacement);
            break;
        case PageWrite::ChangedSinceRead:
            PrintLine("Страница " + page + " изменилась после проверки и оставлена как есть");
            status = kExitFindings;
            break;
        case PageWrite::Failed:
            std::fprintf(stderr, "linkmeter-cli: %s\n", reason.c_str());
            status = kExitFindings;
            break;
        }
    }
    return status;
}

int RunSettings(const TSettings& s, const std::string& save_file, bool force) {
    PrintLines(SettingsFieldLines(s));
    if (!save_file.empty()) {
        // The same values, saved under the given name.
        TSettings copy = s;
        copy.IniFileName = save_file;
        try {
            copy.Save(force ? TSettings::UnreadFile::Overwrite : TSettings::UnreadFile::Keep);
        } catch (const SettingsFileUnread& e) {
            throw std::runtime_error(std::string(e.what()) + "; use --force to write over it");
        }
    }
    return kExitOk;
}

int RunCheck(const std::string& folder, const TSettings& s, const ExternalLinkOptions& external_options,
             OutputFormat format, const std::vector<std::string>& ignore, Progress& progress, const FixOptions& fix) {
    ScannedSite site = ScanSite(folder, s, progress);
    const long long steps = 2 * (long long)site.Pages.size();
    progress.Start("Проверка", steps);
    // The network phase comes between the two passes and shows a count of its own.
    bool external_shown = false;
    ExternalLinkCheck external;
    external.Options = external_options;
    external.Progress = [&](size_t done, size_t total) {
        if (!external_shown) progress.Start("Внешние ссылки", (long long)total);
        external_shown = true;
        progress.Set((long long)done);
        return true;
    };
    const auto step = [&] {
        if (external_shown) {
            progress.Start("Проверка", steps);
            progress.Set((long long)site.Pages.size());
            external_shown = false;
        }
        progress.Step();
        return true;
    };
    Report report = CheckIntegrity(site.Pages, site.FolderText, site.AllFiles, s, step, site.Unreadable, external);
    progress.Clear();
    cli::DropIgnored(report, site.FolderText, ignore);
    if (!fix.GroupBy.empty() || s.SuggestFixes || !s.SourceFolders.empty())
        PrintFixFindings(site, s, format, report, fix);
    else PrintFindings("check", site, s, format, report);
    return FoundFaults(report) ? kExitFindings : kExitOk;
}

int RunSizes(const std::string& folder, const TSettings& s, OutputFormat format, Progress& progress) {
    ScannedSite site = ScanSite(folder, s, progress);
    SizeSummary summary;
    if (!site.Pages.empty()) {
        progress.Start("Подсчёт", (long long)site.Pages.size());
        summary = CalcPageSizes(
            site.Pages, site.FolderText, PageReadingOf(s), [&] { progress.Step(); }, PageSizeLimitOf(s),
            ParseSiteAddress(s.SiteUrl));
        progress.Clear();
    }
    std::vector<ReadFailure> unreadable = site.Unreadable;
    for (ReadFailure& page : UnreadablePages(site.Pages, site.FolderText)) unreadable.push_back(std::move(page));
    const int status = unreadable.empty() ? kExitOk : kExitFindings;
    if (format == OutputFormat::Json) {
        Json doc = cli::JsonHeader("sizes", "folder", site.FolderText, s);
        doc["pages"] = PagesJson(site.Pages, true);
        // In bytes; the text summary gives the same figures in kilobytes.
        Json totals = nullptr;
        if (summary.Count > 0) {
            totals = Json::object();
            totals["min"] = summary.Min;
            totals["avg"] = double(summary.Sum) / double(summary.Count);
            totals["max"] = summary.Max;
        }
        doc["totals"] = std::move(totals);
        PutReadFailures(doc, unreadable, site.FolderText);
        PrintJson(doc);
        return status;
    }
    // Sizes are no findings: the GitHub format prints them as the text does.
    for (const ReadFailure& failure : unreadable) PrintLine(ReadFailureLine(failure));
    if (site.Pages.empty()) return status;
    if (!unreadable.empty()) PrintLine("");
    for (const auto& page : site.Pages) {
        std::fwrite(page.Caption.data(), 1, page.Caption.size(), stdout);
        std::fputc('\t', stdout);
        PrintLine(page.SizeText);
    }
    PrintLine("");
    PrintLine(SizeMessageText(summary, UserDecimalSeparator()));
    return status;
}

int RunYo(const std::string& folder, const TSettings& s, OutputFormat format, const std::vector<std::string>& ignore,
          Progress& progress) {
    ScannedSite site = ScanSite(folder, s, progress);
    const YoDictionary dictionary = BuildYoDictionary();
    progress.Start("Проверка «ё»", (long long)site.Pages.size());
    Report report = YoCheck(site.FolderText, PagePaths(site.FolderText, site.Pages), dictionary, s.CheckEYoWords,
                            s.YoEncoding == kYoEncodingWindows1251, [&] { progress.Step(); }, site.Unreadable,
                            PageSizeLimitOf(s));
    progress.Clear();
    cli::DropIgnored(report, site.FolderText, ignore);
    PrintFindings("yo", site, s, format, report);
    return FoundFaults(report) ? kExitFindings : kExitOk;
}

// The patterns of --ignore, then those of --ignore-file.
std::vector<std::string> IgnorePatterns(const CommonOptions& o) {
    std::vector<std::string> patterns = o.Ignore;
    if (!o.IgnoreFile.empty()) {
        std::ifstream in(o.IgnoreFile, std::ios::binary);
        if (!FileExists(o.IgnoreFile) || !in) throw UsageError("ignore file not found: " + o.IgnoreFile);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        if (in.bad()) throw UsageError("ignore file not readable: " + o.IgnoreFile);
        for (std::string& p : cli::IgnorePatterns(text)) patterns.push_back(std::move(p));
    }
    return patterns;
}

// A value of --format or --encoding must be one of the names, in any case.
void CheckOptionValues(CommonOptions& o) {
    if (!o.FormatName.empty()) {
        if (IniNamesEqual(o.FormatName, "text")) o.Format = OutputFormat::Text;
        else if (IniNamesEqual(o.FormatName, "json")) o.Format = OutputFormat::Json;
        else if (IniNamesEqual(o.FormatName, "github")) o.Format = OutputFormat::Github;
        else throw UsageError("unknown format \"" + o.FormatName + "\"; use text, json or github");
    }
    if (!o.Encoding.empty() && !IniNamesEqual(o.Encoding, kYoEncodingUtf8) &&
        !IniNamesEqual(o.Encoding, kYoEncodingWindows1251)) {
        throw UsageError("unknown encoding \"" + o.Encoding + "\"; use utf-8 or windows-1251");
    }
    if (!o.HostingName.empty() && !HostingFromName(o.HostingName))
        throw UsageError("unknown hosting \"" + o.HostingName + "\"; use files, server, github-pages or netlify");
    if (!o.MaxPageSize.empty() && !ParsePositiveInt(o.MaxPageSize))
        throw UsageError("invalid page size \"" + o.MaxPageSize + "\"; use a whole number of megabytes from 1");
}

// Flushes the output. A report cut short by a full disk or a closed output
// must not pass for a whole one: that is said and gives status 2. A reader
// that has gone away is no error of ours, and the program ends quietly.
int FinishOutput(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno;
    if (error == EPIPE) return status;
    std::fprintf(stderr, "linkmeter-cli: cannot write the output: %s\n",
                 error != 0 ? std::strerror(error) : "write error");
    return kExitUsage;
}

}  // namespace
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // A reader that goes away (| head) ends the program quietly, as it does
    // any Unix tool, even when the caller left SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    // Without a standard output the first file opened would take its
    // number, and the report would go into it.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        std::fprintf(stderr, "linkmeter-cli: cannot write the output: %s\n", std::strerror(errno));
        return kExitUsage;
    }
    // A write past the file size limit fails like any other, with a message,
    // instead of killing the program between the temporary file and the rename.
    std::signal(SIGXFSZ, SIG_IGN);
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

    CLI::App app{"linkmeter-cli: checks a web site kept as a folder of files"};
    app.set_version_flag("--version", std::string("linkmeter-cli ") + LINKMETER_VERSION);
    app.require_subcommand(1);

    CommonOptions common;
    ExternalOptions external;
    std::string folder, page, save_file;
    bool force_save = false;

    auto* pages = app.add_subcommand("pages", "List the site's pages, one per line");
    auto* links = app.add_subcommand("links", "List what one page loads, links to and declares as anchors");
    auto* settings =
        app.add_subcommand("settings", "Print the effective settings, one Key=value per line, keys as the INI file spells them");
    auto* check = app.add_subcommand("check", "Check link integrity (exit 1 when anything is found)");
    auto* sizes = app.add_subcommand("sizes", "Size of every page with the resources it loads");
    auto* yo = app.add_subcommand("yo", "Words that must be written with \"ё\" (exit 1 when any is found)");
    auto* fix_cmd =
        app.add_subcommand("fix",
                           "Print the suggested fixes of broken entries as a unified diff (exit 1 when there are any)");
    bool fix_write = false;
    fix_cmd->add_flag("--write", fix_write, "Make the fixes in the pages instead, and list them");
    for (auto* cmd : {pages, links, settings, check, sizes, yo, fix_cmd}) AddCommonOptions(*cmd, common);
    for (auto* cmd : {pages, check, sizes, yo, fix_cmd}) cmd->add_option("FOLDER", folder, "Site folder")->required();
    for (auto* cmd : {pages, links, check, sizes, yo}) {
        cmd->add_option("--format", common.FormatName, "Output: text (default), json, or github workflow commands");
    }
    for (auto* cmd : {check, yo}) {
        cmd->add_option("--ignore", common.Ignore,
                        "Drop findings whose entry matches this fnmatch(3) pattern; * matches / too (repeatable)")
            ->type_name("GLOB");
        cmd->add_option("--ignore-file", common.IgnoreFile,
                        "Read --ignore patterns from this file, one per line; a line starting with # is a comment")
            ->type_name("FILE");
    }
    AddExternalOptions(*check, external);
    FixOptions fix;
    check->add_option("--group-by", fix.GroupBy, "Print each failing target once with the pages that use it")
        ->type_name("target")
        ->check(CLI::IsMember({"target"}));
    check->add_flag("--suggest", fix.Suggest, "Suggest a replacement for a broken local link, resource or anchor");
    check
        ->add_option("--sources", fix.Sources,
                     "Find where failing entries are written in this source folder (repeatable)")
        ->type_name("DIR");
    links->add_option("PAGE", page, "Page file")->required();
    auto* save = settings->add_option("--save", save_file, "Also write the settings to this file")->type_name("FILE");
    settings->add_flag("--force", force_save, "Write over a settings file that cannot be read")->needs(save);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "linkmeter-cli: %s\n", e.what());
        return kExitUsage;
    }

    try {
        CheckOptionValues(common);
        TSettings s = EffectiveSettings(common);
        if (external.External) s.CheckExternalLinks = true;
        if (fix.Suggest) s.SuggestFixes = true;
        if (!fix.Sources.empty()) {
            std::vector<std::string> folders = CommaTextToList(s.SourceFolders);
            folders.insert(folders.end(), fix.Sources.begin(), fix.Sources.end());
            s.SourceFolders = ListToCommaText(folders);
        }
        Progress progress(common.Quiet);
        int rc = kExitOk;
        const OutputFormat format = common.Format;
        if (*pages) rc = RunPages(folder, s, format, progress);
        else if (*links) rc = RunLinks(page, s, format);
        else if (*settings) rc = RunSettings(s, save_file, force_save);
        else if (*check)
            rc = RunCheck(folder, s, EffectiveExternalOptions(external), format, IgnorePatterns(common), progress, fix);
        else if (*sizes) rc = RunSizes(folder, s, format, progress);
        else if (*fix_cmd) rc = RunFix(folder, s, fix_write, progress);
        else if (*yo) rc = RunYo(folder, s, format, IgnorePatterns(common), progress);
        return FinishOutput(rc);
    } catch (const std::exception& e) {
        const int rc = FinishOutput(kExitUsage);
        std::fprintf(stderr, "linkmeter-cli: %s\n", e.what());
        return rc;
    }
}
