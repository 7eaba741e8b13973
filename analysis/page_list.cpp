#include "analysis/page_list.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

#include "platform/text.h"

namespace lm {

namespace {
int CompareBytes(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int d = int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    return int(a.size()) - int(b.size());
}
}  // namespace

const TPageLinks& GetPageLinks(PageEntry& entry, std::string_view folder_text) {
    if (!entry.CachedLinks) entry.CachedLinks = ExtractPageLinks(PagePath(folder_text, entry));
    return *entry.CachedLinks;
}

void PrefetchPageLinks(std::vector<PageEntry>& pages, size_t begin, size_t end, std::string_view folder_text) {
    end = std::min(end, pages.size());
    std::vector<PageEntry*> todo;
    for (size_t i = begin; i < end; ++i)
        if (!pages[i].CachedLinks) todo.push_back(&pages[i]);
    const size_t workers = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, todo.size() / 4});
    if (workers <= 1) {
        for (PageEntry* entry : todo) GetPageLinks(*entry, folder_text);
        return;
    }
    // Each entry is filled by exactly one worker; the list itself does not change meanwhile.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < todo.size();)
            GetPageLinks(*todo[k], folder_text);
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
}

int ComparePageCaptions(std::string_view a, std::string_view b) { return CompareBytes(LowerUtf8(a), LowerUtf8(b)); }

void SortPagesByCaption(std::vector<PageEntry>& pages, bool descending) {
    std::vector<std::string> keys;
    keys.reserve(pages.size());
    for (const auto& p : pages) keys.push_back(LowerUtf8(p.Caption));
    std::vector<size_t> order(pages.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        int c = CompareBytes(keys[x], keys[y]);
        if (c == 0) c = CompareBytes(pages[x].Caption, pages[y].Caption);
        if (descending) c = -c;
        return c < 0 || (c == 0 && x < y);
    });
    std::vector<PageEntry> sorted;
    sorted.reserve(pages.size());
    for (size_t i : order) sorted.push_back(std::move(pages[i]));
    pages.swap(sorted);
}

}  // namespace lm
