#pragma once
// The page masks "*.*htm*", "*.asp" and "*.wml" as the benchmark's own tools
// apply them, without the core: ASCII letters in any case.

#include <cstddef>
#include <cstring>

namespace bench {

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline bool EndsWithNoCase(const char* name, size_t len, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (len < n) return false;
    for (size_t k = 0; k < n; ++k)
        if (LowerAscii(name[len - n + k]) != suffix[k]) return false;
    return true;
}

inline bool IsPageName(const char* name) {
    const size_t len = std::strlen(name);
    const char* dot = std::strchr(name, '.');
    if (dot)
        for (const char* p = dot + 1; p + 3 <= name + len; ++p)
            if (LowerAscii(p[0]) == 'h' && LowerAscii(p[1]) == 't' && LowerAscii(p[2]) == 'm') return true;
    return EndsWithNoCase(name, len, ".asp") || EndsWithNoCase(name, len, ".wml");
}

}  // namespace bench
