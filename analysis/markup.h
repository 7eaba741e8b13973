#pragma once
// Small text routines over bytes: cutting, line texts, and the two helpers that
// are all of the markup parsing the system does (FindTag, GetAttrValue).
// Positions count from 1; 0 means "not found".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lm {

// A line text holds entries separated by CR LF, LF or CR. An empty line between
// two breaks is an (empty) entry; a break at the very end adds none.
std::vector<std::string> SplitLines(std::string_view text);
// The same entries as views into `text`.
std::vector<std::string_view> SplitLineViews(std::string_view text);
// Every entry, the last one included, followed by CR LF; no entries give "".
std::string JoinLines(const std::vector<std::string>& entries);

// The entries of `a` that are not entries of `b` (exact comparison), in their order.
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
// GetAttrValue for the tags of many lines: `search` is " ", the attribute
// name in upper case and "=", made once; the value is a view into
// `tag_text`, or into `storage` when doubled quotes had to collapse, and
// holds until either changes.
std::string_view GetAttrValueView(std::string_view tag_text, std::string_view search, std::string& storage);
// Reads a value from the text right after an "=": doubled quotes collapse,
// a quoted value ends at the first quote of either kind, an unquoted one at
// the first blank (else the first ">") and loses one trailing "/".
std::string ReadAttrValue(std::string_view after_equals);
// ReadAttrValue as a view into `after_equals`, or into `storage` when doubled quotes had to collapse.
std::string_view ReadAttrValueView(std::string_view after_equals, std::string& storage);

}  // namespace lm
