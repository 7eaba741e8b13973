#pragma once
// The page list as the front ends hold it: entries, their page paths, the link
// cache, and the order of the "Веб-страница" column.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"

namespace lm {

// The page path of an entry is always the site folder text followed by its caption.
inline std::string PagePath(std::string_view folder_text, const PageEntry& entry) {
    std::string path(folder_text);
    path += entry.Caption;
    return path;
}

// The entry's links, extracted from its page file on first need and then kept;
// read again when the kept ones came from the other reading, or when the
// limit on the page's size now decides otherwise whether it is read.
const TPageLinks& GetPageLinks(PageEntry& entry, std::string_view folder_text,
                               PageReading reading = PageReading::Lines, std::uint64_t max_page_bytes = kNoSizeLimit);

// Calls `on_entry` with each entry of a line text of TPageLinks, in order, as
// SplitLineViews gives them, without building a list of them.
template <class OnEntry>
void ForEachEntry(std::string_view text, OnEntry&& on_entry) {
    // The next CR and the next LF are each searched for again only once the
    // walk has passed them, so a text of one kind of line end is still read once.
    const size_t n = text.size();
    size_t next_cr = 0, next_lf = 0;
    for (size_t start = 0; start < n;) {
        if (next_cr <= start && next_cr != n) next_cr = std::min(text.find('\r', start), n);
        if (next_lf <= start && next_lf != n) next_lf = std::min(text.find('\n', start), n);
        size_t end = std::min(next_cr, next_lf);
        on_entry(text.substr(start, end - start));
        if (end + 1 < n && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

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
