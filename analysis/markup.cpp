#include "analysis/markup.h"

#include <algorithm>
#include <unordered_set>

#include "platform/files.h"
#include "platform/text.h"

namespace lm {

namespace {
// The text from position `index` (1-based) on, as CopyFrom gives it, without a copy.
std::string_view AfterPosition(std::string_view s, size_t index) {
    if (index < 1) index = 1;
    return index > s.size() ? std::string_view() : s.substr(index - 1);
}

// Replaces each non-overlapping pair `cc`, left to right, by one `c`.
void CollapsePairs(std::string& s, char c) {
    size_t out = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        s[out++] = s[i];
        if (s[i] == c && i + 1 < s.size() && s[i + 1] == c) ++i;
    }
    s.resize(out);
}

// Two quotes of one kind with nothing between them and the end of the value
// right after them: an empty value, not the opening of a doubled-quote one.
bool IsEmptyQuotedValue(std::string_view v) {
    if (v.size() < 2 || (v[0] != '"' && v[0] != '\'') || v[1] != v[0]) return false;
    const std::string_view rest = v.substr(2);
    return rest.empty() || rest[0] == ' ' || rest[0] == '>' || rest.starts_with("/>");
}

std::string_view ReadTagValue(std::string_view after_equals, std::string& storage) {
    return IsEmptyQuotedValue(after_equals) ? std::string_view() : ReadAttrValueView(after_equals, storage);
}
}  // namespace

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

std::string SubtractLines(std::string_view a, std::string_view b) {
    const std::vector<std::string> lb = SplitLines(b);
    const std::unordered_set<std::string_view> remove(lb.begin(), lb.end());
    std::vector<std::string> la = SplitLines(a);
    std::vector<std::string> kept;
    kept.reserve(la.size());
    for (auto& e : la)
        if (!remove.count(e)) kept.push_back(std::move(e));
    return JoinLines(kept);
}

size_t LastPos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    const size_t p = s.rfind(sub[0]);
    return p == std::string_view::npos ? 0 : p + 1;
}

std::string CopyFrom(std::string_view s, size_t index) {
    if (index < 1) index = 1;
    if (index > s.size()) return {};
    return std::string(s.substr(index - 1));
}

void TruncateAt(std::string& s, size_t index) {
    if (index < 1) index = 1;
    if (index <= s.size()) s.resize(index - 1);
}

std::string FileNameWithoutExt(std::string_view path) {
    std::string name(path.substr(FolderPart(path).size()));
    const size_t p = LastPos(".", name);
    if (p != 0) TruncateAt(name, p);
    return name;
}

std::string FindTag(std::string_view line, std::string_view tag_name) {
    std::string pattern = "<";
    pattern.append(tag_name);
    const size_t p = FindNoCase(line, pattern);
    if (p == 0) return {};
    const size_t close = line.find('>', p - 1);
    if (close == std::string_view::npos) return {};
    return std::string(line.substr(p - 1, close - (p - 1) + 1));
}

std::string ReadAttrValue(std::string_view v) {
    std::string storage;
    return std::string(ReadAttrValueView(v, storage));
}

std::string_view ReadAttrValueView(std::string_view v, std::string& storage) {
    // Doubled quotes collapse first: a run of k equal quotes reads as (k + 1) / 2
    // of them. Nothing else changes length, so blanks and ">" keep their places.
    if (v.empty()) return {};
    const char first = v[0];
    if (first == '"' || first == '\'') {
        size_t run = 0;
        while (run < v.size() && v[run] == first) ++run;
        // The opening quote goes; what is left of its run closes the value at once.
        if ((run + 1) / 2 > 1) return {};
        const std::string_view rest = v.substr(run);
        // Either kind of quote closes the value, whatever kind opened it.
        size_t end = 0;
        while (end < rest.size() && rest[end] != '"' && rest[end] != '\'') ++end;
        return rest.substr(0, end);
    }
    size_t end = v.find(' ');
    if (end == std::string_view::npos) end = v.find('>');
    std::string_view out = v.substr(0, end);
    if (out.find_first_of("\"'") != std::string_view::npos) {
        storage.assign(out);
        CollapsePairs(storage, '"');
        CollapsePairs(storage, '\'');
        out = storage;
    }
    if (!out.empty() && out.back() == '/') out.remove_suffix(1);
    return out;
}

std::string GetAttrValue(std::string_view tag_text, std::string_view attr_name) {
    if (tag_text.empty() || attr_name.empty()) return {};
    std::string search = " ";
    search.append(attr_name);
    search += '=';
    for (char& c : search)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    std::string storage;
    return std::string(GetAttrValueView(tag_text, search, storage));
}

std::string_view GetAttrValueView(std::string_view tag_text, std::string_view search, std::string& storage) {
    if (tag_text.empty() || search.size() <= 2) return {};
    const size_t p = FindNoCaseUpper(tag_text, search);
    if (p == 0) return {};
    return ReadTagValue(AfterPosition(tag_text, p + search.size()), storage);
}

}  // namespace lm
