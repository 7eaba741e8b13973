#pragma once
// The page list as the front ends hold it: entries, their page paths, the link
// cache, and the order of the "Веб-страница" column.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/line_text.h"

namespace lm {

// The page path of an entry is always the site folder text followed by its caption.
inline std::string PagePath(std::string_view folder_text, const PageEntry& entry) {
    std::string path(folder_text);
    path += entry.Caption;
    return path;
}

// The page paths of the entries, in their order.
std::vector<std::string> PagePaths(std::string_view folder_text, const std::vector<PageEntry>& pages);

// The entry's links, extracted from its page file on first need and then kept;
// read again when the kept ones came from the other reading, or when the
// limit on the page's size now decides otherwise whether it is read.
const TPageLinks& GetPageLinks(PageEntry& entry, std::string_view folder_text,
                               PageReading reading = PageReading::Lines, std::uint64_t max_page_bytes = kNoSizeLimit);

// Order of the "Веб-страница" column: both captions lower-cased with the full
// Unicode mapping and compared byte by byte; the result is the difference of
// the first differing bytes, or of the lengths when one is a prefix of the other.
int ComparePageCaptions(std::string_view a, std::string_view b);

// The positions of the entries in the order of that column (ascending unless
// `descending`): order[k] is the index of the entry that goes k-th. Captions
// that compare equal are ordered by their own bytes.
std::vector<size_t> PageCaptionOrder(const std::vector<PageEntry>& pages, bool descending = false);

// Puts the entries in the given order: order[k] is the index of the entry that goes k-th.
void ReorderPages(std::vector<PageEntry>& pages, const std::vector<size_t>& order);

// Sorts the page list by that order (ascending unless `descending`). Captions
// that compare equal keep a fixed order by their own bytes, so the result does
// not depend on the order the file system listed them in.
void SortPagesByCaption(std::vector<PageEntry>& pages, bool descending = false);

}  // namespace lm
