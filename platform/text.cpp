#include "platform/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/ucasemap.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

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

// Whether upper-casing the code point keeps its UTF-8 length and yields no
// ASCII byte. Lines made only of such characters (and ASCII) can be searched
// for ASCII keywords on their own bytes, positions unchanged. The table fills
// itself as characters are met; pages may be read on several threads at once,
// and a race between two of them only stores the same answer twice.
class StableUpperTable {
public:
    bool IsStable(UChar32 cp) {
        if (cp < 0x10000) {
            std::atomic<uint8_t>& flag = m_bmp[size_t(cp)];
            uint8_t known = flag.load(std::memory_order_relaxed);
            if (known == 0) {
                known = Compute(cp) ? 1 : 2;
                flag.store(known, std::memory_order_relaxed);
            }
            return known == 1;
        }
        std::lock_guard lock(m_mutex);
        auto [it, inserted] = m_astral.try_emplace(cp, false);
        if (inserted) it->second = Compute(cp);
        return it->second;
    }

private:
    static bool Compute(UChar32 cp) {
        char in[4];
        int32_t len = 0;
        UBool error = false;
        U8_APPEND(in, len, 4, cp, error);
        if (error) return false;
        const std::string upper = UpperUtf8(std::string_view(in, size_t(len)));
        if (upper.size() != size_t(len)) return false;
        for (char c : upper)
            if (static_cast<unsigned char>(c) < 0x80) return false;
        return true;
    }

    std::array<std::atomic<uint8_t>, 0x10000> m_bmp{};
    std::mutex m_mutex;
    std::unordered_map<UChar32, bool> m_astral;
};

StableUpperTable& StableTable() {
    static StableUpperTable table;
    return table;
}

}  // namespace

namespace {
// Whether each of the eight bytes is below 0xC0, or 0xD0 or 0xD1.
inline bool IsAsciiOrCyrillicRun(uint64_t w) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t leads = w & (w << 1) & kHigh;  // bytes 0xC0 and above
    if (leads == 0) return true;
    const uint64_t y = (w ^ 0xD0D0D0D0D0D0D0D0ull) & 0xFEFEFEFEFEFEFEFEull;  // zero for 0xD0 and 0xD1
    const uint64_t nonzero = (((y & ~kHigh) + ~kHigh) | y) & kHigh;
    return (leads & nonzero) == 0;
}
}  // namespace

// Ill-formed bytes pass through the case mapping unchanged, so they are stable too.
bool UpperKeepsAsciiPositions(std::string_view text) {
    // Two-byte characters (Cyrillic among them) are looked up by their two
    // bytes in a table made once; anything else there goes the long way.
    static const std::array<bool, 0x10000> two_byte_stable = [] {
        std::array<bool, 0x10000> table{};
        for (UChar32 cp = 0x80; cp < 0x800; ++cp)
            table[size_t(((0xC0 | (cp >> 6)) << 8) | (0x80 | (cp & 0x3F)))] = StableTable().IsStable(cp);
        return table;
    }();
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = int32_t(text.size());
    int32_t i = 0;
    while (i < n) {
        // Runs of ASCII and Cyrillic go eight bytes at a time: ASCII, the lead
        // bytes D0 and D1 and continuation bytes, however they pair up, make
        // only ASCII, characters of U+0400 to U+047F (all of which keep their
        // length) or stray bytes.
        uint64_t word;
        while (i + 8 <= n && (std::memcpy(&word, s + i, 8), IsAsciiOrCyrillicRun(word))) i += 8;
        if (i >= n) break;
        const uint8_t b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 < n && two_byte_stable[size_t((b << 8) | s[i + 1])]) {
            i += 2;
            continue;
        }
        UChar32 cp;
        U8_NEXT(s, i, n, cp);
        if (cp >= 0 && !StableTable().IsStable(cp)) return false;
    }
    return true;
}

namespace {

size_t FindAsciiNoCase(std::string_view text, std::string_view upper_pattern) {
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

}  // namespace

std::string_view TrimView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlankChar(text[b])) ++b;
    while (e > b && IsBlankChar(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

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

size_t FindNoCaseAscii(std::string_view text, std::string_view upper_ascii_pattern, bool keeps_positions) {
    if (keeps_positions) return FindAsciiNoCase(text, upper_ascii_pattern);
    return FindExact(UpperUtf8(text), upper_ascii_pattern);
}

size_t FindNoCase(std::string_view text, std::string_view pattern) {
    if (IsAscii(pattern)) {
        std::string upper_pattern(pattern);
        for (char& c : upper_pattern) c = AsciiUpper(c);
        return FindNoCaseAscii(text, upper_pattern, UpperKeepsAsciiPositions(text));
    }
    return FindExact(UpperUtf8(text), UpperUtf8(pattern));
}

}  // namespace lm
