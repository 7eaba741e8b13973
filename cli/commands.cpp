/*
 * Runs the linkmeter-cli commands over a site folder or a single page. Each folder command
 * resolves its folder through ScanSite, which throws UsageError for a missing folder or for a file
 * given in place of a folder. It then runs its check under a Progress display and hands the result
 * to the Formatter with a RunHeader from FolderHeader. Check, sizes and yo let a format that
 * writes empty runs emit its document for a folder without pages, then throw through
 * NothingChecked. Commands return kExitOk, or kExitFindings when the report holds faults or some
 * reading failed; an interrupted check returns the stop status instead. Fix prints a unified diff
 * or writes the pages, and leaves alone any page changed since the check read it.
 */
#include "cli/commands.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "analysis/folder_scan.h"
#include "analysis/page_links.h"
#include "analysis/page_list.h"
#include "analysis/scanned_site.h"
#include "analysis/site_address.h"
#include "checks/check_options.h"
#include "checks/finding_notes.h"
#include "checks/fix_patch.h"
#include "checks/integrity.h"
#include "checks/link_list_report.h"
#include "checks/page_sizes.h"
#include "checks/read_failures.h"
#include "checks/yo_check.h"
#include "checks/yo_dictionary.h"
#include "cli/fix_output.h"
#include "cli/messages.h"
#include "cli/stop_signals.h"
#include "platform/files.h"
#include "settings/settings.h"

namespace lm::cli {

namespace {

// Writes by size rather than as a C string, so a line holding a zero byte is still printed whole.
void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

ScannedSite ScanSite(const std::string& folder_arg, const TSettings& s, Progress& progress) {
    const std::string folder_text = AbsoluteFolderText(folder_arg);
    if (!DirectoryExists(folder_text)) {
        // An existing file given in place of the folder gets a hint toward the links command
        // instead of the plain not-found message; both messages quote the argument as typed, not
        // its absolute form.
        if (FileExists(ExpandFileName(folder_arg)))
            throw UsageError(
                Tr("{1} is a file, not a folder; give the site's folder (linkmeter-cli links {1} "
                   "lists what one page links to)",
                   {folder_arg}));
        throw UsageError(Tr("folder not found: {1}", {folder_arg}));
    }
    progress.Start(Tr("Scanning"), 0);
    ScannedSite site = lm::ScanSite(folder_text, s.RecursiveScan, [&] { progress.Step(); });
    progress.Clear();
    return site;
}

// A folder without pages is no site that passed: nothing was checked. A
// format that says so (JSON, with "pages": 0) still writes its document;
// then the run fails as a folder that is not there does.
[[noreturn]] void NothingChecked(const std::string& folder_arg, const TSettings& s) {
    // The --no-recursive wording appears only when RecursiveScan is off, since then pages in
    // subfolders were never looked at.
    throw UsageError(
        s.RecursiveScan
            ? Tr("no pages in {1}, so nothing was checked; a page is a file such as index.html", {folder_arg})
            : Tr("no pages in {1}, so nothing was checked; a page is a file such as "
                 "index.html, and --no-recursive leaves out the subfolders",
                 {folder_arg}));
}

RunHeader FolderHeader(std::string_view command, const ScannedSite& site, const TSettings& s) {
    return RunHeader{command, "folder", site.FolderText, s, site.Pages};
}

}  // namespace

std::string AbsoluteFolderText(const std::string& arg) { return WithTrailingSlash(ExpandFileName(arg)); }

int RunPages(const std::string& folder, const TSettings& s, Formatter& out, Progress& progress) {
    const ScannedSite site = ScanSite(folder, s, progress);
    out.Pages(FolderHeader("pages", site, s), site.Pages, site.Unreadable);
    // Listing pages still exits with findings when some folders could not be read.
    return site.Unreadable.empty() ? kExitOk : kExitFindings;
}

int RunLinks(const std::string& page_arg, const TSettings& s, Formatter& out) {
    const std::string page = ExpandFileName(page_arg);
    if (DirectoryExists(page))
        throw UsageError(
            Tr("{1} is a folder, not a page; links reads one page file (linkmeter-cli check {1} "
               "checks a whole folder)",
               {page_arg}));
    if (!FileExists(page)) throw UsageError(Tr("page not found: {1}", {page_arg}));
    const CheckOptions options = OptionsOf(s);
    // The page is read with the same reading options and size limit that the folder checks use.
    const Report report =
        LinkListReport(ExtractPageLinks(page, options.Reading, options.PageSizeLimit), options.AlphaOrder, page);
    out.Links(RunHeader{"links", "page", page, s}, report);
    return FoundFaults(report) ? kExitFindings : kExitOk;
}

int RunSettings(const TSettings& s, const std::string& save_file, bool force) {
    for (const std::string& line : SettingsFieldLines(s)) PrintLine(line);
    if (!save_file.empty()) {
        // The same values, saved under the given name.
        TSettings copy = s;
        copy.IniFileName = save_file;
        copy.Save(force ? TSettings::UnreadFile::Overwrite : TSettings::UnreadFile::Keep);
    }
    return kExitOk;
}

int RunCheck(const std::string& folder, const TSettings& s, const ExternalLinkOptions& external_options,
             const std::vector<std::string>& ignore, Formatter& out, Progress& progress, bool group_by_target) {
    ScannedSite site = ScanSite(folder, s, progress);
    if (site.Pages.empty()) {
        if (out.WritesEmptyRuns()) out.Findings(FolderHeader("check", site, s), Report{}, 0);
        NothingChecked(folder, s);
    }
    // Two steps per page, one for each pass of CheckIntegrity: 40 pages give 80 steps.
    const long long steps = 2 * (long long)site.Pages.size();
    progress.Start(Tr("Checking"), steps);
    // The network phase comes between the two passes and shows a count of its own.
    bool external_shown = false;
    const StopSignals stop;
    ExternalLinkCheck external;
    // The first network callback switches the display to a count of external addresses; returning
    // false tells the check to stop once a stop signal has come.
    external.Progress = [&](size_t done, size_t total) {
        if (!external_shown) progress.Start(Tr("External links"), (long long)total);
        external_shown = true;
        progress.Set((long long)done);
        return !stop.Asked();
    };
    // Back from the network phase, the display is restored at the point where the first pass ended
    // (40 of 80 for 40 pages) before stepping on.
    const auto step = [&] {
        if (external_shown) {
            progress.Start(Tr("Checking"), steps);
            progress.Set((long long)site.Pages.size());
            external_shown = false;
        }
        progress.Step();
        return !stop.Asked();
    };
    CheckOptions options = OptionsOf(s);
    options.External = external_options;
    Report report = CheckIntegrity(site, options, step, external);
    progress.Clear();
    // Stopped in the pages' passes, the check has nothing to show; stopped in
    // the network phase, it gives the report of the site itself.
    if (stop.Asked() && report.Kind == ReportKind::None) {
        std::fprintf(stderr, "linkmeter-cli: %s\n", Tr("the check was stopped before its report"));
        return stop.ExitStatus();
    }
    // Ignored entries go before the fix view is built, so the grouping and notes cover only what
    // is reported.
    DropIgnored(report, site.FolderText, ignore);
    const std::optional<FixView> fix =
        CheckFixView(report, site.FolderText, site.AllFiles, site.Pages, s, group_by_target);
    RunHeader header = FolderHeader("check", site, s);
    // header.Fix points into the local optional, which lives past the Findings call below.
    if (fix) header.Fix = &*fix;
    out.Findings(header, report, site.Pages.size());
    // A stop during the network phase still writes the report above, but the exit status is the
    // stop's, not the findings'.
    if (stop.Asked()) {
        std::fprintf(stderr, "linkmeter-cli: %s\n",
                     Tr("the check was stopped: the addresses not asked are listed as not checked"));
        return stop.ExitStatus();
    }
    return FoundFaults(report) ? kExitFindings : kExitOk;
}

int RunFix(const std::string& folder, TSettings s, bool write, Progress& progress) {
    // The check is run with suggestions on, since the edits below come from them.
    s.SuggestFixes = true;
    ScannedSite site = ScanSite(folder, s, progress);
    if (site.Pages.empty()) NothingChecked(folder, s);
    // When each page was last changed before the check read it.
    std::map<std::string, std::filesystem::file_time_type> read_at;
    // Modification times are taken before the check reads the pages; a page whose time differs
    // afterwards is left alone rather than edited from stale content.
    for (const PageEntry& page : site.Pages) {
        std::error_code error;
        read_at[site.FolderText + page.Caption] =
            std::filesystem::last_write_time(site.FolderText + page.Caption, error);
    }
    progress.Start(Tr("Checking"), 2 * (long long)site.Pages.size());
    // This step callback always returns true, so the fix run cannot be stopped part way through.
    const Report report = CheckIntegrity(site, OptionsOf(s), [&] {
        progress.Step();
        return true;
    });
    progress.Clear();
    FixView view;
    PutSuggestions(report, site.FolderText, site.AllFiles, site.Pages, view.Notes);
    const std::map<std::string, std::vector<EntryEdit>> edits = EditsByPage(report, view.Notes);
    // The folder's own name: "/srv/site/" loses its trailing slash, then everything up to the last
    // '/', leaving "site", which prefixes the paths in the diff.
    std::string name = site.FolderText.substr(0, site.FolderText.size() - 1);
    name = name.substr(name.rfind('/') + 1);
    int status = kExitOk;
    // The report's own lines, in Russian whatever the language, as the other reports are.
    const auto left_alone = [&](const std::string& page) {
        PrintLine("Страница " + page + " изменилась после проверки и оставлена как есть");
        status = kExitFindings;
    };
    for (const auto& [page, page_edits] : edits) {
        const std::string relative = RelativeToFolder(site.FolderText, page);
        std::string before;
        std::error_code error;
        const auto it = read_at.find(page);
        // A page that cannot be read, or whose time no longer matches, is reported and makes the
        // run end with kExitFindings.
        if (!ReadRawFile(page, before) ||
            (it != read_at.end() && std::filesystem::last_write_time(page, error) != it->second)) {
            left_alone(page);
            continue;
        }
        const std::string after = ApplyEntryEdits(before, page_edits);
        // Edits that leave the text as it was produce neither a diff nor a write.
        if (after == before) continue;
        // In preview mode pending changes count as findings, so the exit status tells that pages
        // differ from their suggested form.
        if (!write) {
            const std::string diff = UnifiedDiff(before, after, name + "/" + relative);
            std::fwrite(diff.data(), 1, diff.size(), stdout);
            status = kExitFindings;
            continue;
        }
        std::optional<FileError> failure;
        // The write compares the page with `before` once more, catching a change made between the
        // read above and the write.
        switch (WritePageIfUnchanged(page, before, after, &failure)) {
        case PageWrite::Written:
            PrintLine("Исправлена страница " + page);
            for (const EntryEdit& e : page_edits) PrintLine("- " + e.Entry + " → " + e.Replacement);
            break;
        case PageWrite::ChangedSinceRead: left_alone(page); break;
        case PageWrite::Failed: {
            const std::string text = failure ? FileErrorText(*failure) : std::string();
            std::fprintf(stderr, "linkmeter-cli: %s\n", text.c_str());
            status = kExitFindings;
            break;
        }
        }
    }
    return status;
}

int RunSizes(const std::string& folder, const TSettings& s, Formatter& out, Progress& progress) {
    ScannedSite site = ScanSite(folder, s, progress);
    // With no pages no progress is started, yet CalcPageSizes still runs so its empty summary can
    // be written for formats that emit empty runs.
    if (!site.Pages.empty()) progress.Start(Tr("Measuring"), (long long)site.Pages.size());
    const PageSizeReport sizes = CalcPageSizes(site, OptionsOf(s), [&] { progress.Step(); });
    progress.Clear();
    if (site.Pages.empty()) {
        if (out.WritesEmptyRuns())
            out.Sizes(FolderHeader("sizes", site, s), site.Pages, sizes.Summary, sizes.Unreadable);
        NothingChecked(folder, s);
    }
    out.Sizes(FolderHeader("sizes", site, s), site.Pages, sizes.Summary, sizes.Unreadable);
    return sizes.Unreadable.empty() ? kExitOk : kExitFindings;
}

int RunYo(const std::string& folder, const TSettings& s, const std::vector<std::string>& ignore, Formatter& out,
          Progress& progress) {
    ScannedSite site = ScanSite(folder, s, progress);
    if (site.Pages.empty()) {
        if (out.WritesEmptyRuns()) out.Findings(FolderHeader("yo", site, s), Report{}, 0);
        NothingChecked(folder, s);
    }
    // The dictionary is built anew on each run from the compiled tables; the progress counts one
    // step per page, as YoCheck steps once after each page.
    const YoDictionary dictionary = BuildYoDictionary();
    progress.Start(Tr("Checking «ё»"), (long long)site.Pages.size());
    Report report = YoCheck(site, OptionsOf(s), dictionary, [&] { progress.Step(); });
    progress.Clear();
    DropIgnored(report, site.FolderText, ignore);
    out.Findings(FolderHeader("yo", site, s), report, site.Pages.size());
    return FoundFaults(report) ? kExitFindings : kExitOk;
}

}  // namespace lm::cli
