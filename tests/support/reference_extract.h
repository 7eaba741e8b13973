#pragma once
// A slow, literal extractor of page references, for tests only: every
// keyword, tag name and attribute name is searched position by position with
// the letter case of A to Z ignored, on the line's own bytes, every tag found
// is cut out of the line and the search starts again from the line's beginning. The real
// extractor must give exactly what this one gives, however it scans.

#include <cstddef>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/page_links.h"
#include "platform/text.h"

namespace lm::test {

namespace reference {

// Position (1-based, 0 = absent) of the upper-case ASCII pattern in the text,
// each of its letters a to z taken as A to Z.
inline size_t FindUpper(std::string_view text, std::string_view upper_pattern) {
    for (size_t i = 0; i + upper_pattern.size() <= text.size(); ++i) {
        size_t k = 0;
        for (; k < upper_pattern.size(); ++k) {
            const char c = text[i + k];
            if ((c >= 'a' && c <= 'z' ? char(c - 32) : c) != upper_pattern[k]) break;
        }
        if (k == upper_pattern.size()) return i + 1;
    }
    return 0;
}

// Removes `count` characters from position `pos` (1-based), the count clipped at the end.
inline void Erase(std::string& s, size_t pos, size_t count) {
    if (pos < 1 || pos > s.size()) return;
    s.erase(pos - 1, count);
}

inline std::string From(std::string_view s, size_t pos) {
    return pos >= 1 && pos <= s.size() ? std::string(s.substr(pos - 1)) : std::string();
}

inline std::string FindTag(const std::string& line, std::string_view upper_name) {
    const size_t p = FindUpper(line, "<" + std::string(upper_name));
    if (p == 0) return {};
    const size_t close = line.find('>', p - 1);
    if (close == std::string::npos) return {};
    return line.substr(p - 1, close - (p - 1) + 1);
}

// Pairs of `c` become one, left to right, without overlap.
inline std::string Collapse(const std::string& s, char c) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (s[i] == c && i + 1 < s.size() && s[i + 1] == c) ++i;
    }
    return out;
}

// The value after an "=": doubled quotes collapse, then a quoted value ends
// at the first quote of either kind, an unquoted one at the first blank (else
// the first ">") and loses one trailing "/".
inline std::string ReadValue(std::string v) {
    v = Collapse(Collapse(v, '"'), '\'');
    if (v.empty()) return {};
    if (v[0] == '"' || v[0] == '\'') {
        const std::string rest = v.substr(1);
        return rest.substr(0, rest.find_first_of("\"'"));
    }
    size_t end = v.find(' ');
    if (end == std::string::npos) end = v.find('>');
    if (end != std::string::npos) v.resize(end);
    if (!v.empty() && v.back() == '/') v.pop_back();
    return v;
}

inline std::string GetAttrValue(const std::string& tag, std::string_view upper_name) {
    if (tag.empty() || upper_name.empty()) return {};
    const size_t p = FindUpper(tag, " " + std::string(upper_name) + "=");
    if (p == 0) return {};
    const std::string v = From(tag, p + upper_name.size() + 2);
    // Two quotes of one kind ending the value are an empty value.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v[1] == v[0]) {
        const std::string rest = v.substr(2);
        if (rest.empty() || rest[0] == ' ' || rest[0] == '>' || rest.starts_with("/>")) return {};
    }
    return ReadValue(v);
}

inline bool NextState(bool inside, size_t open, size_t close) {
    if (inside) {
        if (close == 0) return true;
        if (open == 0) return false;
        return !(close > open);
    }
    if (open == 0) return false;
    if (close == 0) return true;
    return !(open < close);
}

inline std::string StripOuter(const std::string& s) {
    return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string();
}

struct List {
    std::vector<std::pair<std::string, LineNumber>> items;
    std::set<std::string> seen;
    void Add(const std::string& v, LineNumber line) {
        if (!v.empty() && seen.insert(v).second) items.emplace_back(v, line);
    }
    template <class Keep>
    std::string Join(Keep keep, std::vector<LineNumber>& lines) const {
        std::string out;
        for (const auto& [v, line] : items)
            if (keep(v)) {
                out += v + "\r\n";
                lines.push_back(line);
            }
        return out;
    }
};

struct TagRow {
    std::string_view tag, attr, name;
};

}  // namespace reference

inline TPageLinks ReferenceExtractPageLinks(const std::string& page_file) {
    using namespace reference;
    TPageLinks result;
    std::ifstream in(page_file, std::ios::binary);
    if (!in) return result;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return result;
    if (const size_t eof = bytes.find('\x1A'); eof != std::string::npos) bytes.resize(eof);

    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
        start = end + 1;
    }

    static const TagRow kResources[] = {{"BGSOUND", "SRC", ""}, {"BODY", "BACKGROUND", ""}, {"EMBED", "SRC", ""},
                                        {"IMG", "SRC", ""},     {"LINK", "HREF", ""},       {"SCRIPT", "SRC", ""},
                                        {"TABLE", "BACKGROUND", ""}, {"TD", "BACKGROUND", ""}};
    static const TagRow kLinks[] = {{"A", "HREF", "NAME"}, {"FORM", "ACTION", "NAME"}, {"GO", "HREF", ""}};

    // The first tag of the table in the line: its row, text and position.
    const auto first_tag = [](const std::string& line, const auto& rows, std::string& text, size_t& pos) {
        const TagRow* best = nullptr;
        for (const TagRow& row : rows) {
            const std::string t = FindTag(line, row.tag);
            if (t.empty()) continue;
            const size_t p = FindExact(line, t);
            if (!best || p < pos) {
                best = &row;
                pos = p;
                text = t;
            }
        }
        return best;
    };

    const std::string name = page_file.substr(page_file.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    const bool asp = dot != std::string::npos && LowerUtf8(name.substr(dot)) == ".asp";

    List resources, links, anchors, forms, ids;
    bool in_script = false, in_server_script = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = int(i + 1);
        std::string line = Trim(lines[i]);
        if (line.empty()) continue;

        // The first "#INCLUDE" that the text before it, trimmed, ends with "<!--".
        for (size_t from = 1;;) {
            const size_t p = FindUpper(From(line, from), "#INCLUDE");
            if (p == 0) break;
            const size_t at = from + p - 1;
            if (!Trim(line.substr(0, at - 1)).ends_with("<!--")) {
                from = at + 1;
                continue;
            }
            std::string rest = Trim(From(line, at + 8));
            if (const size_t q1 = rest.find('"'); q1 != std::string::npos) {
                rest.erase(0, q1 + 1);
                if (const size_t q2 = rest.find('"'); q2 != std::string::npos) links.Add(rest.substr(0, q2), n);
            }
            break;
        }

        in_script = NextState(in_script, FindUpper(line, "<SCRIPT"), FindUpper(line, "</SCRIPT>"));
        while (in_script) {
            const size_t p = FindUpper(line, ".SRC=");
            if (p <= 1) break;
            resources.Add(ReadValue(From(line, p + 5)), n);
            Erase(line, p, 6);
        }

        const size_t c1 = FindExact(line, "<!--"), c2 = FindExact(line, "-->");
        if ((c1 == 1 && c2 == line.size() - 2) || (c1 != 0 && c2 == 0) || (c1 != 0 && c2 != 0 && c2 < c1)) continue;

        // The id of every "<" ... ">" of the line, before any tag is cut out.
        for (size_t from = 0;;) {
            const size_t open = line.find('<', from);
            if (open == std::string::npos) break;
            const size_t close = line.find('>', open);
            if (close == std::string::npos) break;
            ids.Add(GetAttrValue(line.substr(open, close - open + 1), "ID"), n);
            from = close + 1;
        }

        std::string text;
        size_t pos = 0;
        while (const TagRow* row = first_tag(line, kResources, text, pos)) {
            resources.Add(GetAttrValue(text, row->attr), n);
            Erase(line, pos, text.size());
        }
        while (const TagRow* row = first_tag(line, kLinks, text, pos)) {
            std::string link = GetAttrValue(text, row->attr);
            if (const size_t q = link.find('?'); q != std::string::npos) link.resize(q);
            links.Add(link, n);
            const std::string anchor = row->name.empty() ? std::string() : GetAttrValue(text, row->name);
            anchors.Add(anchor, n);
            if (row == &kLinks[1]) forms.Add(anchor, n);
            Erase(line, pos, text.size());
        }

        if (!asp) {
            in_server_script = false;
            continue;
        }
        in_server_script = NextState(in_server_script, FindExact(line, "<%"), FindExact(line, "%>"));
        if (!in_server_script) continue;
        for (;;) {
            const size_t p = FindUpper(line, "SERVER.MAPPATH");
            if (p == 0) break;
            Erase(line, p, 14);
            const size_t q = FindExact(line, ")");
            const std::string arg = q >= p ? line.substr(p - 1, q - p + 1) : std::string();
            links.Add(Trim(StripOuter(Trim(StripOuter(Trim(arg))))), n);
            if (q >= p) Erase(line, p, q - p + 1);
        }
    }

    const auto has = [](const std::string& s, std::string_view what) { return s.find(what) != std::string::npos; };
    result.LoadedResources = resources.Join(
        [&](const std::string& e) { return e != "#" && e.back() != '/' && !has(e, "<%"); },
        result.LoadedResourceLines);
    result.Links = links.Join([&](const std::string& e) { return e != "#" && !has(e, "<%") && !has(e, "JavaScript:"); },
                              result.LinkLines);
    const auto anchor_kept = [&](const std::string& e) { return !has(e, "<%") && e[0] != '&'; };
    result.Anchors = anchors.Join(anchor_kept, result.AnchorLines);
    result.FormNames = forms.Join([](const std::string&) { return true; }, result.FormNameLines);
    result.Ids = ids.Join(anchor_kept, result.IdLines);
    return result;
}

}  // namespace lm::test
