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
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "analysis/site_address.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/report_files.h"
#include "platform/files.h"
#include "platform/http_probe.h"
#include "settings/comma_text.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace {

using namespace lm;
using namespace lm::cli;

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
    std::vector<std::string> ReportTexts;
    std::string MaxPageSize;
    bool Doubtful = false;
    bool NaturalOrder = false;
    bool Quiet = false;
    const OutputFormat* Format = &OutputFormats().front();
    std::vector<ReportFile> Reports;  // of --report
};

// The options of `check` that lead from findings to fixes.
struct FixOptions {
    std::string GroupBy;
    bool Suggest = false;
    std::vector<std::string> Sources;
};

// The options of the network phase of `check`.
struct ExternalOptions {
    bool External = false;
    bool Fragments = false;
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
    cmd.add_flag(
        "--external-fragments", o.Fragments,
        "With --external: look up the anchors of links to other sites on their HTML pages (implies --external)");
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
    if (!o.MaxConcurrency.empty()) {
        options.MaxConcurrency = CountOption("--max-concurrency", o.MaxConcurrency);
        // Each request holds open files; past the limit they would fail as "no connection".
        const size_t allowed = RequestsTheOpenFileLimitAllows(options.MaxConcurrency);
        if (allowed < options.MaxConcurrency) {
            const std::string line =
                Tr("--max-concurrency lowered to {1}, what the open-file limit allows", {std::to_string(allowed)});
            std::fprintf(stderr, "linkmeter-cli: %s\n", line.c_str());
            options.MaxConcurrency = allowed;
        }
    }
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
    cmd.add_option("--settings", o.SettingsFile, Tr("Read settings from this INI file (otherwise defaults)"));
    cmd.add_flag("--no-recursive", o.NoRecursive, Tr("Do not descend into subfolders"));
    cmd.add_flag("--html5", o.Html5,
                 Tr("Read pages as a browser does (tags over several lines, references, srcset, CSS)"));
    cmd.add_option("--max-page-size", o.MaxPageSize, Tr("A larger page (in megabytes) is not read, only reported"))
        ->type_name("N");
    cmd.add_flag("--unused-anchors", o.UnusedAnchors, Tr("Report in-page anchors that no link uses"));
    cmd.add_flag("--no-unused-files", o.NoUnusedFiles, Tr("Do not report files that nothing refers to"));
    cmd.add_option("--exclude", o.Exclude, Tr("Files directly in this folder always count as used (repeatable)"))
        ->type_name("DIR");
    cmd.add_option("--encoding", o.Encoding, Tr("Code page of pages for the ё check: utf-8 or windows-1251"));
    cmd.add_option("--site-url", o.SiteUrl,
                   Tr("The site's public address (http:// or https://): root-relative links count from its path, "
                      "and links to it are checked as local"))
        ->type_name("URL");
    cmd.add_option("--hosting", o.HostingName,
                   Tr("Where the site is published: files (default), server, github-pages or netlify"))
        ->type_name("HOST");
    cmd.add_flag("--doubtful", o.Doubtful, Tr("The ё check also reports doubtful words"));
    cmd.add_flag("--natural-order", o.NaturalOrder, Tr("Keep links in page order instead of alphabetical order"));
    cmd.add_flag("-q,--quiet", o.Quiet, Tr("No progress display on stderr"));
}

TSettings EffectiveSettings(const CommonOptions& o) {
    // Without --settings every field keeps its default: the desktop program's own file is never read.
    TSettings s(o.SettingsFile);
    if (!o.SettingsFile.empty()) {
        // Only a regular file is a settings file; a FIFO or a device in its place is not read.
        if (!IniFileExists(o.SettingsFile)) throw UsageError(Tr("settings file not found: {1}", {o.SettingsFile}));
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
        SiteUrlParse url = ParseSiteUrl(s.SiteUrl);
        if (url.Problem != SiteUrlProblem::None)
            throw UsageError(Tr("invalid site address \"{1}\": {2}", {s.SiteUrl, SiteUrlProblemWords(url.Problem)}));
        s.SiteUrl = std::move(url.Normalized);
    }
    if (!o.HostingName.empty()) s.Hosting = std::string(HostingName(*HostingFromName(o.HostingName)));
    if (!HostingFromName(s.Hosting)) throw UsageError(UnknownHostingWords(s.Hosting));
    if (!o.Exclude.empty()) {
        std::vector<std::string> folders = CommaTextToList(s.ExclusionFolders);
        for (const auto& dir : o.Exclude) folders.push_back(AbsoluteFolderText(dir));
        s.ExclusionFolders = ListToCommaText(folders);
    }
    return s;
}

// The patterns of --ignore, then those of --ignore-file.
std::vector<std::string> IgnorePatterns(const CommonOptions& o) {
    std::vector<std::string> patterns = o.Ignore;
    if (!o.IgnoreFile.empty()) {
        std::ifstream in(o.IgnoreFile, std::ios::binary);
        if (!FileExists(o.IgnoreFile) || !in) throw UsageError(Tr("ignore file not found: {1}", {o.IgnoreFile}));
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        if (in.bad()) throw UsageError(Tr("ignore file not readable: {1}", {o.IgnoreFile}));
        for (std::string& p : cli::IgnorePatterns(text)) patterns.push_back(std::move(p));
    }
    return patterns;
}

// A value of --format or --encoding must be one of the names, in any case.
void CheckOptionValues(CommonOptions& o) {
    if (!o.FormatName.empty()) {
        o.Format = FindOutputFormat(o.FormatName);
        if (!o.Format) throw UsageError(Tr("unknown format \"{1}\"; use {2}", {o.FormatName, OutputFormatNames()}));
    }
    for (const std::string& text : o.ReportTexts) o.Reports.push_back(ParseReportFile(text));
    if (!o.Encoding.empty() && !IniNamesEqual(o.Encoding, kYoEncodingUtf8) &&
        !IniNamesEqual(o.Encoding, kYoEncodingWindows1251)) {
        throw UsageError(Tr("unknown encoding \"{1}\"; use utf-8 or windows-1251", {o.Encoding}));
    }
    if (!o.HostingName.empty() && !HostingFromName(o.HostingName)) throw UsageError(UnknownHostingWords(o.HostingName));
    if (!o.MaxPageSize.empty() && !ParsePositiveInt(o.MaxPageSize))
        throw UsageError(Tr("invalid page size \"{1}\"; use a whole number of megabytes from 1", {o.MaxPageSize}));
}

// The headings of --help in the user's language.
void TranslateHelpLabels(CLI::App& app) {
    const auto formatter = app.get_formatter();
    for (const char* label : {"Usage", "OPTIONS", "SUBCOMMANDS", "SUBCOMMAND", "Positionals", "POSITIONALS", "REQUIRED",
                              "Needs", "Excludes", "Env"})
        formatter->label(label, Tr(label));
}

// The option an argument names ("--ignore" of "--ignore=x"); empty for no option.
std::string OptionName(std::string_view arg) {
    if (arg.size() < 2 || arg[0] != '-' || arg == "--") return {};
    return std::string(arg.substr(0, arg.find('=')));
}

// "check and yo", "check, sizes and yo".
std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? Tr(" and ") : ", ";
        list += names[i];
    }
    return list;
}

// What is wrong with the command line, and what to do: the parser's error
// worded by us.
std::string ParseErrorText(const CLI::App& app, const CLI::ParseError& error, int argc, char** argv) {
    const CLI::App* command = nullptr;
    for (int i = 1; i < argc && !command; ++i) {
        if (std::string_view(argv[i]) == "--") break;
        for (const CLI::App* sub : app.get_subcommands({}))
            if (sub->get_name() == argv[i]) command = sub;
    }
    if (!command) {
        for (int i = 1; i < argc; ++i) {
            if (argv[i][0] != '-')
                return Tr(
                    "unknown command \"{1}\"; use pages, links, check, sizes, yo, fix or settings. Run "
                    "linkmeter-cli --help",
                    {argv[i]});
        }
        return Tr("no command given; use pages, links, check, sizes, yo, fix or settings. Run linkmeter-cli --help");
    }
    const std::string name = command->get_name();
    // An option the command does not have: which commands have it, if any.
    for (int i = 1; i < argc; ++i) {
        const std::string option = OptionName(argv[i]);
        if (std::string_view(argv[i]) == "--") break;
        if (option.empty() || command->get_option_no_throw(option)) continue;
        if (option == "-h" || option == "--help" || option == "--version") continue;
        std::vector<std::string> owners;
        for (const CLI::App* sub : app.get_subcommands({}))
            if (sub->get_option_no_throw(option)) owners.push_back(sub->get_name());
        if (owners.empty()) return Tr("unknown option {1}. Run linkmeter-cli {2} --help", {option, name});
        return Tr("{1} is an option of {2}, not of {3}", {option, NameList(owners), name});
    }
    if (error.get_name() == "RequiredError" && command->get_option_no_throw("FOLDER"))
        return Tr("{1} needs the site's folder: linkmeter-cli {1} [options] FOLDER", {name});
    if (error.get_name() == "RequiredError" && command->get_option_no_throw("PAGE"))
        return Tr("{1} needs a page file: linkmeter-cli {1} [options] PAGE", {name});
    if (error.get_name() == "ExtrasError")
        return Tr("too many arguments for {1}. Run linkmeter-cli {1} --help", {name});
    return Tr("{1}. Run linkmeter-cli {2} --help", {error.what(), name});
}

// A message on stderr, after the program's name.
void SayError(std::string_view message) {
    std::fprintf(stderr, "linkmeter-cli: %.*s\n", int(message.size()), message.data());
}

// Flushes the output. A report cut short by a full disk or a closed output
// must not pass for a whole one: that is said and gives status 2. A reader
// that has gone away is no error of ours, and the program ends quietly.
int FinishOutput(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno;
    if (error == EPIPE) return status;
    SayError(Tr("cannot write the output: {1}", {error != 0 ? std::strerror(error) : Tr("write error")}));
    return kExitUsage;
}

}  // namespace
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    InitMessages();
    // A reader that goes away (| head) ends the program quietly, as it does
    // any Unix tool, even when the caller left SIGPIPE ignored.
    std::signal(SIGPIPE, SIG_DFL);
    // Without a standard output the first file opened would take its
    // number, and the report would go into it.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        SayError(Tr("cannot write the output: {1}", {std::strerror(errno)}));
        return kExitUsage;
    }
    // A write past the file size limit fails like any other, with a message,
    // instead of killing the program between the temporary file and the rename.
    std::signal(SIGXFSZ, SIG_IGN);
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

    CLI::App app{Tr("linkmeter-cli: checks a web site kept as a folder of files")};
    app.option_defaults()->group(Tr("Options"));
    app.set_help_flag("-h,--help", Tr("Print this help message and exit"));
    app.set_version_flag("--version", std::string("linkmeter-cli ") + LINKMETER_VERSION,
                         Tr("Print the version and exit"));
    app.require_subcommand(1);
    TranslateHelpLabels(app);

    CommonOptions common;
    ExternalOptions external;
    std::string folder, page, save_file;
    bool force_save = false;

    auto* pages = app.add_subcommand("pages", Tr("List the site's pages, one per line"));
    auto* links = app.add_subcommand("links", Tr("List what one page loads, links to and declares as anchors"));
    auto* settings = app.add_subcommand(
        "settings", Tr("Print the effective settings, one Key=value per line, keys as the INI file spells them"));
    auto* check = app.add_subcommand("check", Tr("Check link integrity (exit 1 when anything is found)"));
    auto* sizes = app.add_subcommand("sizes", Tr("Size of every page with the resources it loads"));
    auto* yo = app.add_subcommand("yo", Tr("Words that must be written with \"ё\" (exit 1 when any is found)"));
    auto* fix_cmd = app.add_subcommand(
        "fix", Tr("Print the suggested fixes of broken entries as a unified diff (exit 1 when there are any)"));
    for (auto* cmd : {pages, links, settings, check, sizes, yo, fix_cmd}) {
        cmd->option_defaults()->group(Tr("Options"));
        cmd->set_help_flag("-h,--help", Tr("Print this help message and exit"));
        AddCommonOptions(*cmd, common);
    }
    for (auto* cmd : {pages, check, sizes, yo, fix_cmd})
        cmd->add_option("FOLDER", folder, Tr("Site folder"))->required();
    bool fix_write = false;
    fix_cmd->add_flag("--write", fix_write, Tr("Make the fixes in the pages instead, and list them"));
    for (auto* cmd : {pages, links, check, sizes, yo}) {
        cmd->add_option("--format", common.FormatName,
                        Tr("Output: text (default), json, github workflow commands, sarif, junit, markdown or html"));
    }
    for (auto* cmd : {check, yo}) {
        cmd->add_option("--ignore", common.Ignore,
                        Tr("Drop findings whose entry matches this fnmatch(3) pattern; * matches / too (repeatable)"))
            ->type_name("GLOB");
        cmd->add_option("--ignore-file", common.IgnoreFile,
                        Tr("Read --ignore patterns from this file, one per line; a line starting with # is a comment"))
            ->type_name("FILE");
    }
    AddExternalOptions(*check, external);
    FixOptions fix;
    check->add_option("--group-by", fix.GroupBy, Tr("Print each failing target once with the pages that use it"))
        ->type_name("target")
        ->check(CLI::IsMember({"target"}));
    check->add_flag("--suggest", fix.Suggest, Tr("Suggest a replacement for a broken local link, resource or anchor"));
    check
        ->add_option("--sources", fix.Sources,
                     Tr("Find where failing entries are written in this source folder (repeatable)"))
        ->type_name("DIR");
    for (auto* cmd : {check, sizes, yo}) {
        cmd->add_option("--report", common.ReportTexts,
                        Tr("Also write a report to FILE in FORMAT, any that --format takes (repeatable)"))
            ->type_name("FORMAT:FILE");
    }
    links->add_option("PAGE", page, Tr("Page file"))->required();
    auto* save =
        settings->add_option("--save", save_file, Tr("Also write the settings to this file"))->type_name("FILE");
    settings->add_flag("--force", force_save, Tr("Write over a settings file that cannot be read"))->needs(save);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and the version are output like any report: a write that fails is said.
        return FinishOutput(app.exit(e));
    } catch (const CLI::CallForVersion& e) {
        return FinishOutput(app.exit(e));
    } catch (const CLI::ParseError& e) {
        SayError(ParseErrorText(app, e, argc, argv));
        return kExitUsage;
    }

    try {
        CheckOptionValues(common);
        TSettings s = EffectiveSettings(common);
        if (external.External) s.CheckExternalLinks = true;
        if (external.Fragments) s.CheckExternalLinks = s.CheckExternalFragments = true;
        if (fix.Suggest) s.SuggestFixes = true;
        if (!fix.Sources.empty()) {
            std::vector<std::string> folders = CommaTextToList(s.SourceFolders);
            folders.insert(folders.end(), fix.Sources.begin(), fix.Sources.end());
            s.SourceFolders = ListToCommaText(folders);
        }
        if (*check) {
            for (const std::string& source : CommaTextToList(s.SourceFolders))
                if (!DirectoryExists(ExpandFileName(source)))
                    throw UsageError(Tr("source folder not found: {1}", {source}));
        }
        Progress progress(common.Quiet);
        // The reports of a check have no form for a list of pages or links.
        if ((*pages || *links) && common.Format->ChecksOnly)
            throw UsageError(Tr("format \"{1}\" is for check, sizes and yo", {common.Format->Name}));
        const std::unique_ptr<Formatter> stdout_out = common.Format->Make(OutputStreams{
            .Out = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); },
            .Err = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); },
            .CountPages = progress.Enabled(),
        });
        ReportFanOut out(*stdout_out, common.Reports);
        int rc = kExitOk;
        if (*pages) rc = RunPages(folder, s, out, progress);
        else if (*links) rc = RunLinks(page, s, out);
        else if (*settings) rc = RunSettings(s, save_file, force_save);
        else if (*check)
            rc = RunCheck(folder, s, EffectiveExternalOptions(external), IgnorePatterns(common), out, progress,
                          !fix.GroupBy.empty());
        else if (*sizes) rc = RunSizes(folder, s, out, progress);
        else if (*fix_cmd) rc = RunFix(folder, s, fix_write, progress);
        else if (*yo) rc = RunYo(folder, s, IgnorePatterns(common), out, progress);
        out.Save();
        return FinishOutput(rc);
    } catch (const std::bad_alloc&) {
        // Whatever was found before is no report of the whole site: none is written.
        const int rc = FinishOutput(kExitUsage);
        SayError(Tr("out of memory: the check stopped before its end, and what it wrote is no full report"));
        return rc;
    } catch (const SettingsFileUnread& e) {
        const int rc = FinishOutput(kExitUsage);
        SayError(Tr("{1}; use --force to write over it", {FileErrorText(e)}));
        return rc;
    } catch (const FileError& e) {
        const int rc = FinishOutput(kExitUsage);
        SayError(FileErrorText(e));
        return rc;
    } catch (const std::exception& e) {
        const int rc = FinishOutput(kExitUsage);
        SayError(e.what());
        return rc;
    }
}
