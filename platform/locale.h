#pragma once
// What the user's environment says about number formatting.

#include <string>

namespace lm {

// The decimal separator of the locale the environment names for numbers
// (LC_ALL, then LC_NUMERIC, then LANG): "," under ru_RU, "." under C or when
// nothing is set. Locale data comes from ICU, so it does not depend on which
// system locales happen to be installed.
std::string UserDecimalSeparator();

}  // namespace lm
