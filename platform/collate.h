#pragma once
// The case-sensitive, locale-aware text order of the reports' sorted lists:
// two texts are compared from their first differing character, whose order in
// the user's collation (ICU, the locale of the environment) decides; a text
// that is the beginning of another sorts first. Characters the collation
// cannot tell apart fall back to code-point order, so only equal texts compare
// equal; bytes that are no UTF-8 sort after all characters.

#include <string_view>

namespace lm {

int CompareTextLocale(std::string_view a, std::string_view b);

// Uses the collation of the named ICU locale ("ru_RU", "en_US_POSIX") from now
// on instead of the environment's; an empty name goes back to the environment's.
void SetCollationLocale(const char* locale);

inline bool LessTextLocale(std::string_view a, std::string_view b) { return CompareTextLocale(a, b) < 0; }

}  // namespace lm
