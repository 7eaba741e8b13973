/*
 * Orders the page list and caches each page's links. GetPageLinks keeps the extracted links in the
 * entry and extracts them again only when the reading mode or size limit no longer matches them.
 * PageCaptionOrder builds an index permutation by lower-cased caption, ReorderPages moves the
 * entries into it, and SortPagesByCaption chains the two.
 */
#include "analysis/page_list.h"

#include <algorithm>
#include <numeric>

#include "platform/text.h"

namespace lm {

namespace {
int CompareBytes(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Bytes are compared as unsigned, so UTF-8 bytes from 0x80 up sort after every ASCII byte
        // whatever the signedness of char.
        const int d = int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    // A prefix sorts first: "ab" against "abc" gives 2 - 3 = -1.
    return int(a.size()) - int(b.size());
}
}  // namespace

const TPageLinks& GetPageLinks(PageEntry& entry, std::string_view folder_text, PageReading reading,
                               std::uint64_t max_page_bytes) {
    if (!entry.CachedLinks || entry.CachedLinks->Reading != reading ||
        PageSizeLimitChangesRecord(*entry.CachedLinks, max_page_bytes))
        entry.CachedLinks = ExtractPageLinks(PagePath(folder_text, entry), reading, max_page_bytes);
    return *entry.CachedLinks;
}

std::vector<std::string> PagePaths(std::string_view folder_text, const std::vector<PageEntry>& pages) {
    std::vector<std::string> paths;
    paths.reserve(pages.size());
    for (const PageEntry& page : pages) paths.push_back(PagePath(folder_text, page));
    return paths;
}

int ComparePageCaptions(std::string_view a, std::string_view b) { return CompareBytes(LowerUtf8(a), LowerUtf8(b)); }

std::vector<size_t> PageCaptionOrder(const std::vector<PageEntry>& pages, bool descending) {
    std::vector<std::string> keys;
    keys.reserve(pages.size());
    for (const auto& p : pages) keys.push_back(LowerUtf8(p.Caption));
    std::vector<size_t> order(pages.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        int c = CompareBytes(keys[x], keys[y]);
        // Equal lower-cased keys fall back to raw bytes: ascending, "Index.html" precedes
        // "index.html" since 'I' is 0x49 and 'i' is 0x69.
        if (c == 0) c = CompareBytes(pages[x].Caption, pages[y].Caption);
        if (descending) c = -c;
        return c < 0 || (c == 0 && x < y);
    });
    return order;
}

void ReorderPages(std::vector<PageEntry>& pages, const std::vector<size_t>& order) {
    std::vector<PageEntry> sorted;
    sorted.reserve(pages.size());
    // Each index in order is expected once, as PageCaptionOrder gives it, since every entry is
    // moved out of pages.
    for (size_t i : order) sorted.push_back(std::move(pages[i]));
    pages.swap(sorted);
}

void SortPagesByCaption(std::vector<PageEntry>& pages, bool descending) {
    ReorderPages(pages, PageCaptionOrder(pages, descending));
}

}  // namespace lm
