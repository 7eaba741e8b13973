#include "checks/report_lines.h"

#include <algorithm>

#include "analysis/markup.h"
#include "platform/collate.h"

namespace lm {

namespace {
void SortUnique(std::vector<std::string_view>& entries) {
    std::stable_sort(entries.begin(), entries.end(), LessTextLocale);
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](std::string_view a, std::string_view b) { return CompareTextLocale(a, b) == 0; }),
                  entries.end());
}
}  // namespace

std::vector<size_t> OrderedIndexes(const std::vector<std::string_view>& entries, bool alpha_order) {
    std::vector<size_t> order(entries.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    if (!alpha_order) return order;
    // The same stable sort and the same dropping of equal neighbours as SortUnique, on places.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return LessTextLocale(entries[a], entries[b]); });
    order.erase(std::unique(order.begin(), order.end(),
                            [&](size_t a, size_t b) { return CompareTextLocale(entries[a], entries[b]) == 0; }),
                order.end());
    return order;
}

std::vector<std::string> OrderedLines(std::vector<std::string_view> entries, bool alpha_order) {
    if (alpha_order) SortUnique(entries);
    return std::vector<std::string>(entries.begin(), entries.end());
}

std::vector<std::string_view> LoadLineText(std::string_view text, bool alpha_order) {
    std::vector<std::string_view> entries = SplitLineViews(text);
    if (alpha_order) SortUnique(entries);
    return entries;
}

}  // namespace lm
