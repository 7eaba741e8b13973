/*
 * Turns the locale the environment names for numbers into its decimal separator through ICU, after
 * cutting the encoding and modifier off the name; C, POSIX, no name or any ICU failure gives ".".
 */
#include "platform/locale.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <string_view>

namespace lm {

namespace {
std::string NumericLocaleName() {
    // The first variable with a non-empty value wins, so an empty LC_ALL leaves the choice to
    // LC_NUMERIC, then LANG.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return value;
    }
    return "C";
}
}  // namespace

std::string UserDecimalSeparator() {
    std::string name = NumericLocaleName();
    // ru_RU.UTF-8@euro → ru_RU
    const size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos) name.resize(cut);
    if (name.empty() || name == "C" || name == "POSIX") return ".";

    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* fmt = unum_open(UNUM_DECIMAL, nullptr, 0, name.c_str(), nullptr, &status);
    if (U_FAILURE(status)) return ".";
    UChar symbol[8];
    // A separator longer than the eight units of the buffer fails here and falls back to ".".
    const int32_t len = unum_getSymbol(fmt, UNUM_DECIMAL_SEPARATOR_SYMBOL, symbol, 8, &status);
    unum_close(fmt);
    if (U_FAILURE(status) || len <= 0) return ".";
    char utf8[32];
    int32_t out_len = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(utf8, sizeof utf8, &out_len, symbol, len, &status);
    if (U_FAILURE(status) || out_len <= 0) return ".";
    return std::string(utf8, size_t(out_len));
}

}  // namespace lm
