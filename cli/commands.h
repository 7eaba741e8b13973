#pragma once
// The commands of linkmeter-cli: each scans or reads what it is given, runs
// its check and hands the results to the formatter. Each returns the exit
// status; a usage error (or a folder or page that is not there) is thrown as
// UsageError.

#include <stdexcept>
#include <string>
#include <vector>

#include "checks/external_links.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "settings/settings.h"

namespace lm::cli {

constexpr int kExitOk = 0;
constexpr int kExitFindings = 1;
constexpr int kExitUsage = 2;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A folder argument made absolute, lexically, against the current directory,
// with a trailing "/" (a "\" at its end is part of the folder's name).
std::string AbsoluteFolderText(const std::string& arg);

int RunPages(const std::string& folder, const TSettings& s, Formatter& out, Progress& progress);
int RunLinks(const std::string& page, const TSettings& s, Formatter& out);
int RunSettings(const TSettings& s, const std::string& save_file, bool force);
// With `group_by_target`, SuggestFixes or SourceFolders the findings come
// grouped or with their notes (cli/fix_output.h).
int RunCheck(const std::string& folder, const TSettings& s, const ExternalLinkOptions& external_options,
             const std::vector<std::string>& ignore, Formatter& out, Progress& progress, bool group_by_target = false);
// `fix`: the suggestions of a check as a unified diff on stdout or, with
// `write`, made in the pages and listed.
int RunFix(const std::string& folder, TSettings s, bool write, Progress& progress);
int RunSizes(const std::string& folder, const TSettings& s, Formatter& out, Progress& progress);
int RunYo(const std::string& folder, const TSettings& s, const std::vector<std::string>& ignore, Formatter& out,
          Progress& progress);

}  // namespace lm::cli
