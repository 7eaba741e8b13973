#pragma once
// The link list of one page: what it loads, what it links to, and the anchors
// it declares, as the lines of a report.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/page_links.h"

namespace lm {

// The report of the page at `page_path`; for a page that could not be read,
// the one line that says so.
std::vector<std::string> BuildLinkListReport(const TPageLinks& links, bool alpha_order,
                                             std::string_view page_path = {});

struct LinkListEntry {
    std::string Entry;
    LineNumber Line = 0;  // 1-based page line of its first occurrence; 0 when the record does not tell
};

struct LinkListSections {
    std::vector<LinkListEntry> LoadedResources;
    std::vector<LinkListEntry> Links;
    std::vector<LinkListEntry> Anchors;  // form names left out
};

// The entries of the three sections of BuildLinkListReport, in its order, with their lines.
LinkListSections BuildLinkListSections(const TPageLinks& links, bool alpha_order);
// "Список ссылок для %s" with the page path.
std::string LinkListCaption(std::string_view page_path);
// The page's file name without its last extension, followed by ".txt".
std::string LinkListFileName(std::string_view page_path);

inline constexpr std::string_view kLinkListSaveTitle = "Сохранение списка ссылок";

}  // namespace lm
