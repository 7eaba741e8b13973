#pragma once
// Small text routines over bytes: cutting, subtracting line texts, and the two
// helpers that are all of the markup parsing the system does (FindTag,
// GetAttrValue). Positions count from 1; 0 means "not found". The variants the
// extractor runs on every line are in analysis/markup_fast.h.

#include <cstddef>
#include <string>
#include <string_view>

namespace lm {

// The entries of line text `a` that are not entries of `b` (exact
// comparison), in their order (line texts: analysis/line_text.h).
std::string SubtractLines(std::string_view a, std::string_view b);

// Position of the last occurrence of the one-character text `sub` in `s`.
size_t LastPos(std::string_view sub, std::string_view s);
// `s` from position `index` (1-based) to its end; empty past the end.
std::string CopyFrom(std::string_view s, size_t index);
// Keeps the first index - 1 characters of `s`; an index past the end changes nothing.
void TruncateAt(std::string& s, size_t index);
// The file name part of `path` (after its last "/") without its last extension.
std::string FileNameWithoutExt(std::string_view path);

// Tag and attribute names are matched with the letter case of A to Z ignored
// (FindNoCase), on the text's own bytes.

// The text of the first tag "<" + tag_name in `line`, up to and including the
// first ">" after it; empty when there is none.
std::string FindTag(std::string_view line, std::string_view tag_name);
// The value of attribute `attr_name` in `tag_text`, read by the quoting rules
// of hand-written markup (see ReadAttrValue); empty when absent, and empty
// when written as two quotes of one kind followed by a blank, ">", "/>" or the
// end of the tag text (href="" is no link, while ""page.htm"" still reads page.htm).
std::string GetAttrValue(std::string_view tag_text, std::string_view attr_name);
}  // namespace lm
