#pragma once
// The link list of one page: what it loads, what it links to, and the anchors
// it declares, as the lines of a report.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/page_links.h"

namespace lm {

std::vector<std::string> BuildLinkListReport(const TPageLinks& links, bool alpha_order);
// "Список ссылок для %s" with the page path.
std::string LinkListCaption(std::string_view page_path);
// The page's file name without its last extension, followed by ".txt".
std::string LinkListFileName(std::string_view page_path);

inline constexpr std::string_view kLinkListSaveTitle = "Сохранение списка ссылок";

}  // namespace lm
