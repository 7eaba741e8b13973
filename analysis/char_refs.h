#pragma once
// Character references of HTML (&amp; &#233; &#x2014;), decoded the way a
// browser's tokenizer decodes them, to UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace lm {

// Appends the UTF-8 bytes of one code point; surrogates and code points past
// U+10FFFF become U+FFFD.
void AppendUtf8(char32_t code_point, std::string& out);

// Decodes the reference whose "&" stands at `text[at]`, appending its
// characters to `out`, and gives the number of bytes it took, "&" included.
// 0 when the text there is no reference: the "&" then stands for itself and
// nothing is appended. In an attribute value (`in_attribute`) a name written
// without ";" and followed by "=" or a letter or digit is no reference, so
// "?a=1&copy=2" keeps its "&copy".
size_t DecodeCharRef(std::string_view text, size_t at, bool in_attribute, std::string& out);

// An attribute value with its character references decoded, as a browser
// reads it from the page.
std::string DecodeCharRefs(std::string_view value);

// The characters of a named reference ("amp;" or "amp"), or nullptr when the
// name is not one of them.
const std::string_view* FindNamedCharRef(std::string_view name);

}  // namespace lm
