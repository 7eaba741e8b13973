#pragma once
// Helpers shared by the reports: loading a line text into the list a report is
// built from, in page order or in alphabetical order.

#include <string>
#include <string_view>
#include <vector>

namespace lm {

// The entries of a line text, as views into it. With `alpha_order` they are
// sorted ascending by the case-sensitive, locale-aware order and an entry
// equal to one already loaded is dropped; otherwise they keep their order in
// the text.
std::vector<std::string_view> LoadLineText(std::string_view text, bool alpha_order);

// Entries taken from a line text in its order, put in the order LoadLineText
// would give them, as texts of their own.
std::vector<std::string> OrderedLines(std::vector<std::string_view> entries, bool alpha_order);

// The places in `entries` of the entries OrderedLines keeps, in its order.
std::vector<size_t> OrderedIndexes(const std::vector<std::string_view>& entries, bool alpha_order);

// The site folder's own name, the last component of its text without the
// trailing delimiter: the name a saved report of the whole site is given.
std::string SiteFolderName(std::string_view folder_text);

}  // namespace lm
