#include "checks/report_lines.h"

#include <algorithm>

#include "analysis/markup.h"
#include "platform/collate.h"
#include "platform/files.h"

namespace lm {

namespace {
void SortUnique(std::vector<std::string_view>& entries) {
    std::stable_sort(entries.begin(), entries.end(), LessTextLocale);
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](std::string_view a, std::string_view b) { return CompareTextLocale(a, b) == 0; }),
                  entries.end());
}
}  // namespace

std::vector<std::string> OrderedLines(std::vector<std::string_view> entries, bool alpha_order) {
    if (alpha_order) SortUnique(entries);
    return std::vector<std::string>(entries.begin(), entries.end());
}

std::vector<std::string_view> LoadLineText(std::string_view text, bool alpha_order) {
    std::vector<std::string_view> entries = SplitLineViews(text);
    if (alpha_order) SortUnique(entries);
    return entries;
}

std::string SiteFolderName(std::string_view folder_text) {
    if (EndsWithDelimiter(folder_text)) folder_text.remove_suffix(1);
    const size_t slash = folder_text.rfind('/');
    return std::string(slash == std::string_view::npos ? folder_text : folder_text.substr(slash + 1));
}

}  // namespace lm
