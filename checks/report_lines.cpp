#include "checks/report_lines.h"

#include <algorithm>

#include "analysis/markup.h"
#include "platform/collate.h"
#include "platform/files.h"

namespace lm {

std::vector<size_t> OrderedIndexes(const std::vector<std::string_view>& entries, bool alpha_order) {
    std::vector<size_t> order(entries.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    if (!alpha_order) return order;
    // Of entries that compare equal, the first one in the text stays.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return LessTextLocale(entries[a], entries[b]); });
    order.erase(std::unique(order.begin(), order.end(),
                            [&](size_t a, size_t b) { return CompareTextLocale(entries[a], entries[b]) == 0; }),
                order.end());
    return order;
}

std::vector<std::string> OrderedLines(std::vector<std::string_view> entries, bool alpha_order) {
    std::vector<std::string> out;
    for (const size_t k : OrderedIndexes(entries, alpha_order)) out.emplace_back(entries[k]);
    return out;
}

std::vector<std::string_view> LoadLineText(std::string_view text, bool alpha_order) {
    std::vector<std::string_view> entries = SplitLineViews(text);
    if (!alpha_order) return entries;
    // As OrderedIndexes orders them, with the views sorted in place: a list of
    // millions of entries is held once.
    std::stable_sort(entries.begin(), entries.end(), LessTextLocale);
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](std::string_view a, std::string_view b) { return CompareTextLocale(a, b) == 0; }),
                  entries.end());
    return entries;
}

std::string SiteFolderName(std::string_view folder_text) {
    if (EndsWithDelimiter(folder_text)) folder_text.remove_suffix(1);
    const size_t slash = folder_text.rfind('/');
    return std::string(slash == std::string_view::npos ? folder_text : folder_text.substr(slash + 1));
}

}  // namespace lm
