#pragma once
// The link integrity check: missing resources, links to no file or to an
// undeclared anchor, optionally unused anchors and files nothing refers to.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "checks/report.h"
#include "platform/progress.h"
#include "settings/settings.h"

namespace lm {

// Checks every page of `pages` in list order. `all_files` is the full list of
// the last scan; the check only reads it, so every run starts from the whole
// list. Pages get their CachedLinks, read as the settings choose, as a side
// effect. `step` is called 2 × pages.size() times, on the calling thread: once
// per page in each of the two passes. With the HTML5 reading, the style sheets
// the pages load are checked after the pages, each once. When `step` asks for a
// stop, the check ends there and gives an empty report. The report starts with
// the folders the scan could not read (`unreadable_folders`) and the pages the
// check could not read. Its caption is "Отчёт о целостности " and the folder
// text; the name proposed for saving it, the site folder's own name + ".txt".
Report CheckIntegrity(std::vector<PageEntry>& pages, std::string_view folder_text,
                      const std::vector<std::string>& all_files, const TSettings& settings,
                      const ProgressStep& step = {}, const std::vector<ReadFailure>& unreadable_folders = {});

// Percentage shown after step k of total: 100 × k / total rounded to the
// nearest whole number, exact halves to the even one.
int ProgressPercent(long long k, long long total);

}  // namespace lm
