#pragma once
// The link integrity check: missing resources, links to no file or to an
// undeclared anchor, optionally unused anchors and files nothing refers to.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "checks/findings.h"
#include "platform/progress.h"
#include "settings/settings.h"

namespace lm {

struct IntegrityReport {
    std::vector<std::string> Lines;
    std::string Caption;    // "Отчёт о целостности %s"
    std::string SaveTitle;  // "Сохранение отчёта о целостности"
    std::string FileName;   // last component of the folder text + ".txt"
    // One finding per "- " or "+ " line of Lines, and one per line saying a
    // page's relative entries were not judged, in the same order.
    std::vector<Finding> Findings;
};

// Checks every page of `pages` in list order. `all_files` is the full list of
// the last scan; the check only reads it, so every run starts from the whole
// list. Pages get their CachedLinks, read as the settings choose, as a side
// effect. `step` is called 2 × pages.size() times, on the calling thread: once
// per page in each of the two passes. With the HTML5 reading, the style sheets
// the pages load are checked after the pages, each once. When `step` asks for a
// stop, the check ends there and gives an empty report. The report starts with
// the folders the scan could not read (`unreadable_folders`) and the pages the
// check could not read.
IntegrityReport CheckIntegrity(std::vector<PageEntry>& pages, std::string_view folder_text,
                               const std::vector<std::string>& all_files, const TSettings& settings,
                               const ProgressStep& step = {},
                               const std::vector<ReadFailure>& unreadable_folders = {});

// Percentage shown after step k of total: 100 × k / total rounded to the
// nearest whole number, exact halves to the even one.
int ProgressPercent(long long k, long long total);

}  // namespace lm
