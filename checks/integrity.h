#pragma once
// The link integrity check: missing resources, links to no file or to an
// undeclared anchor, optionally unused anchors and files nothing refers to.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/scanned_site.h"
#include "checks/check_options.h"
#include "checks/external_links.h"
#include "checks/report.h"
#include "platform/progress.h"

namespace lm {

// What asks the network about the external addresses; CheckExternalUrls
// unless a test puts its own in its place.
using ExternalChecker =
    std::function<std::vector<ExternalResult>(const std::vector<std::string>& urls, const ExternalLinkOptions& options,
                                              const ExternalProgress& progress)>;

// The network phase of the check, which runs only when the options'
// ExternalLinks asks for it, as their External options say. `Progress` is
// called as the checker calls its own: addresses done of all; false stops the
// check, which then gives an empty report.
struct ExternalLinkCheck {
    ExternalProgress Progress;
    ExternalChecker Checker = CheckExternalUrls;
};

// Checks every page of the site in list order. The site's AllFiles is the
// full list of its scan; the check only reads it, so every run starts from the
// whole list. Pages get their CachedLinks, read as the options choose, as a
// side effect. `step` is called 2 × pages.size() times, on the calling thread: once
// per page in each of the two passes. With the HTML5 reading, the style sheets
// the pages load are checked after the pages, each once. When `step` asks for a
// stop, the check ends there and gives an empty report. The report starts with
// the folders the scan could not read (the site's Unreadable) and the pages the
// check could not read. Its caption is "Отчёт о целостности " and the folder
// text; the name proposed for saving it, the site folder's own name + ".txt".
// With external links, the http and https addresses the pages (and the style
// sheets they load) write, other than the site's own, are asked about between
// the two passes, each once, unless an exclusion pattern of the options finds
// it; a section per page or style sheet after its own others reports those
// that failed, moved or went unchecked, and a last line counts them.
Report CheckIntegrity(ScannedSite& site, const CheckOptions& options, const ProgressStep& step = {},
                      const ExternalLinkCheck& external = {});

// Percentage shown after step k of total: 100 × k / total rounded to the
// nearest whole number, exact halves to the even one.
int ProgressPercent(long long k, long long total);

}  // namespace lm
