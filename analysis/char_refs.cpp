#include "analysis/char_refs.h"

#include <algorithm>
#include <cstdint>

namespace lm {

namespace {

struct NamedCharRef {
    std::string_view Name;
    std::string_view Utf8;
};

#include "analysis/char_refs_table.inc"

// Names written without ";" are a handful of old ones, none longer than this.
constexpr size_t kLongestBareName = 6;

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Numbers 0x80 to 0x9F name the characters that windows-1252 puts there, as
// pages written in it meant; 0 where that code page has none.
constexpr char16_t kC1Replacements[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

size_t DecodeNumeric(std::string_view text, size_t at, std::string& out) {
    size_t i = at + 2;  // after "&#"
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digits_from = i;
    uint32_t value = 0;
    // Past U+10FFFF every number means the same U+FFFD: stop growing there.
    constexpr uint32_t kTooLarge = 0x110000;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (hex ? IsHexDigit(c) : (c >= '0' && c <= '9')) digit = hex ? HexValue(c) : c - '0';
        else break;
        value = std::min<uint32_t>(kTooLarge, value * (hex ? 16 : 10) + uint32_t(digit));
    }
    if (i == digits_from) return 0;  // "&#" or "&#x" without digits stands for itself
    if (i < text.size() && text[i] == ';') ++i;
    char32_t cp = value;
    if (value == 0 || value >= kTooLarge || (value >= 0xD800 && value <= 0xDFFF)) cp = 0xFFFD;
    else if (value >= 0x80 && value <= 0x9F && kC1Replacements[value - 0x80] != 0) cp = kC1Replacements[value - 0x80];
    AppendUtf8(cp, out);
    return i - at;
}

}  // namespace

void AppendUtf8(char32_t cp, std::string& out) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

const std::string_view* FindNamedCharRef(std::string_view name) {
    const auto* end = std::end(kNamedCharRefs);
    const auto* it = std::lower_bound(std::begin(kNamedCharRefs), end, name,
                                      [](const NamedCharRef& ref, std::string_view n) { return ref.Name < n; });
    return it != end && it->Name == name ? &it->Utf8 : nullptr;
}

size_t DecodeCharRef(std::string_view text, size_t at, bool in_attribute, std::string& out) {
    if (at + 1 >= text.size()) return 0;
    if (text[at + 1] == '#') return DecodeNumeric(text, at, out);
    // The longest name that matches wins. A name with ";" must take every
    // letter and digit up to that ";"; the old names without it may be a
    // prefix of a longer run ("&notit;" is "¬" and "it;").
    const size_t from = at + 1;
    size_t run = 0;
    while (from + run < text.size() && run < kLongestCharRefName && IsAsciiAlnum(text[from + run])) ++run;
    if (run == 0) return 0;
    if (from + run < text.size() && text[from + run] == ';') {
        if (const std::string_view* chars = FindNamedCharRef(text.substr(from, run + 1))) {
            out += *chars;
            return run + 2;
        }
    }
    for (size_t len = std::min(run, kLongestBareName); len >= 2; --len) {
        const std::string_view* chars = FindNamedCharRef(text.substr(from, len));
        if (!chars) continue;
        // In an attribute value a bare name before "=" or a letter or digit is
        // taken as text: query strings such as "?x=1&lang=ru" are full of them.
        const size_t next = from + len;
        if (in_attribute && next < text.size() && (text[next] == '=' || IsAsciiAlnum(text[next]))) return 0;
        out += *chars;
        return len + 1;
    }
    return 0;
}

std::string DecodeCharRefs(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
        if (value[i] == '&') {
            if (const size_t used = DecodeCharRef(value, i, true, out)) {
                i += used;
                continue;
            }
        }
        out += value[i++];
    }
    return out;
}

}  // namespace lm
