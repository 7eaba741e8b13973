// The CSS reader over any bytes: every url() and @import target it gives is
// a piece of text with a line no earlier than the one before it, within the
// lines of the text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/css_refs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view css(reinterpret_cast<const char*>(data), size);
    size_t lines = 1;
    for (size_t i = 0; i < css.size(); ++i)
        if (css[i] == '\n' || css[i] == '\f' || (css[i] == '\r' && (i + 1 == css.size() || css[i + 1] != '\n')))
            ++lines;
    lm::LineNumber last = 0;
    lm::ForEachCssReference(css, 1, [&](std::string_view entry, lm::LineNumber line, bool) {
        if (entry.empty() || line < last || line < 1 || line > lines) std::abort();
        last = line;
    });
    return 0;
}
