#include "checks/report_lines.h"

#include <algorithm>

#include "analysis/markup.h"
#include "platform/collate.h"

namespace lm {

std::vector<std::string> LoadLineText(std::string_view text, bool alpha_order) {
    std::vector<std::string> entries = SplitLines(text);
    if (alpha_order) {
        std::stable_sort(entries.begin(), entries.end(), LessTextLocale);
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const std::string& a, const std::string& b) { return CompareTextLocale(a, b) == 0; }),
                      entries.end());
    }
    return entries;
}

}  // namespace lm
