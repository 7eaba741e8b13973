#pragma once
// Conversion of single-byte Windows-1251 text to UTF-8, for sites whose pages
// are stored in that code page.

#include <string>
#include <string_view>

namespace lm {

// Every byte below 128 stays as it is; every other byte becomes the UTF-8 form
// of its character in Windows-1251, as ICU's converter maps it (the one byte
// the code page leaves unassigned, 0x98, becomes U+0098 there).
std::string Windows1251ToUtf8(std::string_view text);

// The same conversion, appended to `out`, so a caller converting line after
// line can reuse one buffer.
void AppendWindows1251AsUtf8(std::string_view text, std::string& out);

}  // namespace lm
