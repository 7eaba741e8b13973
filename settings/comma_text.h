#pragma once
// Comma text: the one-line form of a list of folder texts, as the exclusion
// list is kept in memory and in the settings file. Entries that need it are
// enclosed in double quotes, so any list, empty entries included, survives a
// trip through text and back.

#include <string>
#include <string_view>
#include <vector>

namespace lm {

// Reads a comma text: "a,,b" gives three entries (the middle one empty), "a,"
// two, an empty text none. Duplicates and the order are kept.
std::vector<std::string> CommaTextToList(std::string_view text);

// Writes a list as comma text. An entry holding a blank or control character,
// a double quote or a comma is quoted (inner quotes doubled); an empty list
// gives an empty text and a list of one empty entry gives "" (two quotes).
std::string ListToCommaText(const std::vector<std::string>& entries);

}  // namespace lm
