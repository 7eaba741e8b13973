#pragma once
// The extractor's variants of the markup helpers, for the tags of many lines:
// they read the same values as GetAttrValue, without a copy where the page's
// bytes can serve. Only the extractor uses them (and the fuzz target that
// holds them to GetAttrValue).

#include <string>
#include <string_view>

namespace lm {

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
