#pragma once
// Byte-level text services: trimming, full Unicode case mapping of UTF-8 text
// (through ICU, root locale) and the keyword search, blind to the case of A
// to Z, that the markup scanner relies on. Texts are bytes; invalid UTF-8
// passes through unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lm {

// Characters with codes 0 to 32 are blanks for trimming.
inline bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Trim(std::string_view text);
std::string_view TrimView(std::string_view text);
bool IsAscii(std::string_view text);

// Equal texts when the letter case of A to Z is ignored; every other byte,
// UTF-8 letters included, must be identical.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The text with A to Z lower-cased and every other byte kept: for host
// names and folder names compared by that rule.
std::string AsciiLower(std::string_view text);

// The text with each "%XX" escape (two hex digits) put back as its byte;
// a "%" without two hex digits after it stays as it is.
std::string PercentDecoded(std::string_view text);

// Full Unicode upper- and lower-case mapping of UTF-8 text (a character may
// change its byte length, e.g. "ß" upper-cases to "SS").
std::string UpperUtf8(std::string_view text);
std::string LowerUtf8(std::string_view text);

// Position (1-based, 0 = absent) of the first occurrence of `pattern` in
// `text` when the letter case of A to Z is ignored; every other byte must be
// identical. The page's own bytes are searched, so a position found is one
// in the text as written, whatever characters stand before it (upper-casing
// "ı" or "ß" would change byte lengths and move it).
size_t FindNoCase(std::string_view text, std::string_view pattern);
// FindNoCase for a pattern already written in upper case (the keywords and
// names of the markup rules), which is then searched as it stands.
size_t FindNoCaseUpper(std::string_view text, std::string_view upper_pattern);

// Whether `upper_pattern`, written in upper case, stands at `at` (0-based) in
// `text`, the letter case of A to Z ignored.
inline bool MatchesNoCaseAt(std::string_view text, size_t at, std::string_view upper_pattern) {
    if (at > text.size() || text.size() - at < upper_pattern.size()) return false;
    for (size_t k = 0; k < upper_pattern.size(); ++k) {
        char c = text[at + k];
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (c != upper_pattern[k]) return false;
    }
    return true;
}

// The character that starts at byte `i` of UTF-8 text, with `i` moved past it;
// -1 for an ill-formed sequence, which `i` then skips whole.
int32_t NextUtf8Char(std::string_view text, size_t& i);

// The bytes with U+FFFD for every byte that is no part of a valid UTF-8
// character; `valid` tells whether there was none.
std::string ReplaceInvalidUtf8(std::string_view bytes, bool& valid);

// Position (1-based, 0 = absent) of the first exact occurrence.
inline size_t FindExact(std::string_view text, std::string_view pattern) {
    const size_t p = text.find(pattern);
    return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace lm
