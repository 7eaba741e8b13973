#include "analysis/line_text.h"

#include <algorithm>

namespace lm {

std::vector<std::string> SplitLines(std::string_view text) {
    const std::vector<std::string_view> views = SplitLineViews(text);
    return std::vector<std::string>(views.begin(), views.end());
}

std::vector<std::string_view> SplitLineViews(std::string_view text) {
    std::vector<std::string_view> out;
    // One entry per line end at most, and one after the last: room for all at
    // once, so a text of millions of entries is not copied as the list grows.
    out.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t p = start;
        while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
        out.emplace_back(text.substr(start, p - start));
        if (p < n && text[p] == '\r' && p + 1 < n && text[p + 1] == '\n') ++p;
        start = p + 1;
    }
    return out;
}

std::string JoinLines(const std::vector<std::string>& entries) {
    std::string out;
    for (const auto& e : entries) {
        out += e;
        out += "\r\n";
    }
    return out;
}

bool HasLine(std::string_view text, std::string_view entry) {
    for (size_t from = 0; from < text.size();) {
        size_t end = from;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        if (text.substr(from, end - from) == entry) return true;
        from = end + 1;
        if (from < text.size() && text[from - 1] == '\r' && text[from] == '\n') ++from;
    }
    return false;
}

}  // namespace lm
