#include "platform/collate.h"

#include <unicode/ucol.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace lm {

namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Sort keys of single characters under the user's collation, computed once each.
// The keys are shared by every thread that sorts: ASCII ranks are made when
// the collation is opened, other characters' keys under a lock as they are met.
// Opening another collation is for a time when nothing compares.
class CharKeys {
public:
    CharKeys() { Open(nullptr); }

    // nullptr or "": the default locale, which ICU takes from the environment.
    void Open(const char* locale) {
        std::lock_guard lock(m_mutex);
        m_keys.clear();
        UErrorCode status = U_ZERO_ERROR;
        m_collator.reset(ucol_open(locale && *locale ? locale : nullptr, &status));
        if (U_FAILURE(status)) m_collator.reset();
        if (m_collator) ucol_setStrength(m_collator.get(), UCOL_TERTIARY);
        MakeAsciiRanks();
    }

    const std::string& Key(UChar32 cp) {
        std::lock_guard lock(m_mutex);
        return KeyLocked(cp);
    }

    // Order of the ASCII characters under the collation, so that two texts
    // differing first at ASCII characters compare without a map lookup.
    // Characters the collation cannot tell apart get the same rank.
    const std::array<uint16_t, 128>& AsciiRank() const { return m_ascii_rank; }

private:
    // Map entries never move, so a key handed out stays valid.
    const std::string& KeyLocked(UChar32 cp) {
        auto [it, inserted] = m_keys.try_emplace(cp);
        if (inserted && m_collator && cp >= 0) {
            UChar buf[2];
            int32_t len = 0;
            U16_APPEND_UNSAFE(buf, len, cp);
            uint8_t key[64];
            const int32_t n = ucol_getSortKey(m_collator.get(), buf, len, key, sizeof key);
            if (n > 0 && n <= int32_t(sizeof key)) it->second.assign(reinterpret_cast<const char*>(key), size_t(n));
        }
        return it->second;
    }

    void MakeAsciiRanks() {
        std::array<int, 128> order;
        for (int c = 0; c < 128; ++c) order[size_t(c)] = c;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return KeyLocked(a) < KeyLocked(b); });
        uint16_t rank = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i > 0 && KeyLocked(order[i]) != KeyLocked(order[i - 1])) ++rank;
            m_ascii_rank[size_t(order[i])] = rank;
        }
    }

    std::mutex m_mutex;
    std::array<uint16_t, 128> m_ascii_rank{};
    std::unique_ptr<UCollator, CollatorCloser> m_collator;
    std::unordered_map<UChar32, std::string> m_keys;
};

CharKeys& Keys() {
    static CharKeys keys;
    return keys;
}

}  // namespace

void SetCollationLocale(const char* locale) { Keys().Open(locale); }

int CompareTextLocale(std::string_view a, std::string_view b) {
    const auto* sa = reinterpret_cast<const uint8_t*>(a.data());
    const auto* sb = reinterpret_cast<const uint8_t*>(b.data());
    const int32_t na = int32_t(a.size()), nb = int32_t(b.size());
    int32_t i = 0, j = 0;
    while (i < na && j < nb) {
        if (sa[i] < 0x80 && sb[j] < 0x80 && sa[i] == sb[j]) {
            ++i, ++j;
            continue;
        }
        if (sa[i] < 0x80 && sb[j] < 0x80) {
            const auto& rank = Keys().AsciiRank();
            const uint16_t ra = rank[sa[i]], rb = rank[sb[j]];
            if (ra != rb) return ra < rb ? -1 : 1;
            return sa[i] < sb[j] ? -1 : 1;
        }
        const int32_t i0 = i, j0 = j;
        UChar32 ca, cb;
        U8_NEXT(sa, i, na, ca);
        U8_NEXT(sb, j, nb, cb);
        const std::string_view raw_a = a.substr(size_t(i0), size_t(i - i0));
        const std::string_view raw_b = b.substr(size_t(j0), size_t(j - j0));
        if (raw_a == raw_b) continue;
        // Stray bytes of ill-formed text sort after every character, among
        // themselves by value, so that the order stays a consistent one.
        if ((ca < 0) != (cb < 0)) return ca < 0 ? 1 : -1;
        if (ca >= 0) {
            const std::string& ka = Keys().Key(ca);
            const std::string& kb = Keys().Key(cb);
            if (ka != kb) return ka < kb ? -1 : 1;
        }
        return raw_a < raw_b ? -1 : 1;
    }
    if (i < na) return 1;
    if (j < nb) return -1;
    return 0;
}

struct SecondarySortKeys::Collator {
    std::unique_ptr<UCollator, CollatorCloser> Handle;
    std::vector<UChar> Utf16;
};

SecondarySortKeys::SecondarySortKeys(std::string locale) : m_locale(std::move(locale)) {}
SecondarySortKeys::~SecondarySortKeys() = default;

void SecondarySortKeys::Append(std::string_view text, std::string& out) {
    if (!m_opened) {
        m_opened = true;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCollator, CollatorCloser> handle(ucol_open(m_locale.c_str(), &status));
        if (U_SUCCESS(status) && handle) {
            ucol_setStrength(handle.get(), UCOL_SECONDARY);
            m_collator = std::make_unique<Collator>();
            m_collator->Handle = std::move(handle);
        }
    }
    if (!m_collator) {
        out.append(text);
        return;
    }
    std::vector<UChar>& utf16 = m_collator->Utf16;
    utf16.clear();
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = int32_t(text.size());
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) c = 0xFFFD;
        UChar units[2];
        int32_t len = 0;
        U16_APPEND_UNSAFE(units, len, c);
        utf16.insert(utf16.end(), units, units + len);
    }
    const size_t start = out.size();
    int32_t capacity = 64;
    for (;;) {
        out.resize(start + size_t(capacity));
        const int32_t needed = ucol_getSortKey(m_collator->Handle.get(), utf16.data(), int32_t(utf16.size()),
                                               reinterpret_cast<uint8_t*>(out.data() + start), capacity);
        if (needed <= capacity) {
            out.resize(start + size_t(needed));
            return;
        }
        capacity = needed;
    }
}

}  // namespace lm
