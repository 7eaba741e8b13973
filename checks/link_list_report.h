#pragma once
// The link list of one page: what it loads, what it links to, and the anchors
// it declares, as a report.

#include <string_view>

#include "analysis/page_links.h"
#include "checks/report.h"

namespace lm {

// The report of the page at `page_path`: one finding per entry of its three
// sections (kinds ListedResource, ListedLink, ListedAnchor, form names left
// out), each with the page line of its first occurrence; for a page that
// could not be read, the one finding that says so. Its caption is "Список
// ссылок для " and the page path; the name proposed for saving it, the page's
// file name without its last extension, followed by ".txt".
Report LinkListReport(const TPageLinks& links, bool alpha_order, std::string_view page_path);

}  // namespace lm
