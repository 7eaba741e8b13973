#include "platform/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/ucasemap.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace lm {

namespace {

struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// The root locale: no language-specific rules (no Turkish dotless i, no Greek accent removal).
UCaseMap* RootCaseMap() {
    static std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCaseMap* m = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
        if (U_FAILURE(status)) throw std::runtime_error("ICU case mapping is unavailable");
        return std::unique_ptr<UCaseMap, CaseMapCloser>(m);
    }();
    return map.get();
}

using MapFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

std::string MapCase(std::string_view text, MapFn fn) {
    if (text.empty()) return {};
    std::string out(text.size() + text.size() / 2 + 8, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = fn(RootCaseMap(), out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(size_t(len), '\0');
        status = U_ZERO_ERROR;
        len = fn(RootCaseMap(), out.data(), int32_t(out.size()), text.data(), int32_t(text.size()), &status);
    }
    if (U_FAILURE(status)) return std::string(text);
    out.resize(size_t(len));
    return out;
}

inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

}  // namespace

size_t FindNoCaseUpper(std::string_view text, std::string_view upper_pattern) {
    const size_t m = upper_pattern.size();
    if (m == 0) return 1;
    if (m > text.size()) return 0;
    // The scan jumps between occurrences of one mark of the pattern: its last
    // character that is no letter ("=" of " HREF=", "<" of "<IMG"), which
    // stands for itself in any letter case; a pattern of letters only is
    // scanned position by position.
    size_t anchor = m;
    for (size_t k = m; k-- > 0;) {
        const char c = upper_pattern[k];
        if (!(c >= 'A' && c <= 'Z')) {
            anchor = k;
            break;
        }
    }
    const char* data = text.data();
    const size_t last = text.size() - m;  // the last possible start
    const auto matches_at = [&](size_t i) {
        for (size_t k = 0; k < m; ++k)
            if (AsciiUpper(data[i + k]) != upper_pattern[k]) return false;
        return true;
    };
    if (anchor == m) {
        for (size_t i = 0; i <= last; ++i)
            if (matches_at(i)) return i + 1;
        return 0;
    }
    const char mark = upper_pattern[anchor];
#if defined(__SSE2__)
    // The mark is looked for sixteen bytes at a time, without a call per occurrence:
    // most texts searched are tags of a few dozen bytes.
    const size_t end = last + anchor + 1;  // the mark may stand before this position
    if (end >= 16) {
        const __m128i needle = _mm_set1_epi8(mark);
        for (size_t base = anchor; base < end; base += 16) {
            // The last block ends at `end`, overlapping the one before; bits seen already are dropped.
            const size_t at = std::min(base, end - 16);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            unsigned bits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle))) >> (base - at) << (base - at);
            for (; bits; bits &= bits - 1) {
                const size_t hit = at + size_t(__builtin_ctz(bits));
                if (hit >= anchor && matches_at(hit - anchor)) return hit - anchor + 1;
            }
        }
        return 0;
    }
#endif
    for (size_t from = anchor; from <= last + anchor;) {
        const void* hit = std::memchr(data + from, mark, last + anchor - from + 1);
        if (!hit) return 0;
        const size_t at = size_t(static_cast<const char*>(hit) - data);
        if (matches_at(at - anchor)) return at - anchor + 1;
        from = at + 1;
    }
    return 0;
}

std::string_view TrimView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlankChar(text[b])) ++b;
    while (e > b && IsBlankChar(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string UpperUtf8(std::string_view text) { return MapCase(text, ucasemap_utf8ToUpper); }
std::string LowerUtf8(std::string_view text) { return MapCase(text, ucasemap_utf8ToLower); }

size_t FindNoCase(std::string_view text, std::string_view pattern) {
    std::string upper(pattern);
    for (char& c : upper) c = AsciiUpper(c);
    return FindNoCaseUpper(text, upper);
}

int32_t NextUtf8Char(std::string_view text, size_t& i) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    // U8_NEXT counts in int32_t; a text beyond that reads as far as it can.
    const int32_t n = int32_t(std::min<size_t>(text.size(), INT32_MAX));
    int32_t at = int32_t(i);
    UChar32 c;
    U8_NEXT(s, at, n, c);
    i = size_t(at);
    return c;
}

std::string ReplaceInvalidUtf8(std::string_view bytes, bool& valid) {
    std::string out;
    out.reserve(bytes.size());
    valid = true;
    for (size_t i = 0; i < bytes.size();) {
        const size_t start = i;
        if (NextUtf8Char(bytes, i) < 0) {
            // An ill-formed sequence is skipped whole; each of its bytes is one replacement.
            valid = false;
            for (size_t k = start; k < i; ++k) out += "\xEF\xBF\xBD";
        } else {
            out.append(bytes.substr(start, i - start));
        }
    }
    return out;
}

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string PercentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace lm
