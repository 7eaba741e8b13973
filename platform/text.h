#pragma once
// Byte-level text services: trimming, full Unicode case mapping of UTF-8 text
// (through ICU, root locale) and the case-insensitive keyword search the markup
// scanner relies on. Texts are bytes; invalid UTF-8 passes through unchanged.

#include <cstddef>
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

// Full Unicode upper- and lower-case mapping of UTF-8 text (a character may
// change its byte length, e.g. "ß" upper-cases to "SS").
std::string UpperUtf8(std::string_view text);
std::string LowerUtf8(std::string_view text);

// Position (1-based, 0 = absent) of the first occurrence of `pattern` in the
// upper-cased `text`, as found by upper-casing both with the full mapping and
// searching the pattern in the copy; the position is that of the copy. Lines
// that are plain ASCII, or whose characters all keep their byte length and
// map to no ASCII, take a fast path with identical results.
size_t FindNoCase(std::string_view text, std::string_view pattern);

// Whether upper-casing the text keeps the position of every ASCII byte and
// turns no other character into ASCII: then ASCII keywords can be searched in
// the text's own bytes. True for ASCII, Cyrillic and most other scripts.
bool UpperKeepsAsciiPositions(std::string_view text);

// FindNoCase for an upper-case ASCII pattern, when the caller already knows
// UpperKeepsAsciiPositions for the text (it searches one text many times).
size_t FindNoCaseAscii(std::string_view text, std::string_view upper_ascii_pattern, bool keeps_positions);

// Position (1-based, 0 = absent) of the first exact occurrence.
inline size_t FindExact(std::string_view text, std::string_view pattern) {
    const size_t p = text.find(pattern);
    return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace lm
