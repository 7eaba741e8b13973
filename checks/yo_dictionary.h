#pragma once
// The two ё word lists the ё check looks page words up in, built from the
// tables compiled into the program.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/probe_table.h"

namespace lm {

// The lower-case form of one of the 66 Russian letters in UTF-8, as its two
// bytes; Lead is 0 for a pair of bytes that is no Russian letter.
struct YoLetterFold {
    unsigned char Lead = 0, Trail = 0;
};

// For the two bytes at `s` (both must be there): their YoLetterFold. A
// Russian letter is always a lead byte 0xD0 or 0xD1 with one continuation
// byte, and no other UTF-8 sequence can hold such a lead byte, so a letter is
// found by its two bytes wherever it stands, in ill-formed text too.
inline YoLetterFold FoldRussianLetter(const unsigned char* s);

// The case-folded form of a word under which the lists compare it: the capitals
// of the Russian alphabet (Ё included) and of Latin are lowered; every other
// byte, an ill-formed one too, stays as it is. "е" and "ё" stay apart. The
// byte length never changes.
std::string FoldYoCase(std::string_view word);
void FoldYoCaseInto(std::string_view word, std::string& out);

// A set of words that compares them without regard to letter case and keeps
// "е" and "ё" apart. Adding a word equal to one already there does nothing, so
// the first spelling stays. Entries keep the order in which they were added;
// lookups hash, so a list of a hundred thousand words builds in milliseconds.
// A list holds at most 16,777,214 entries.
class YoWordList {
public:
    void Reserve(size_t count, size_t bytes = 0);
    // True when the word was added, false when an equal entry was there.
    bool Add(std::string_view word);
    // Empties the list and keeps its memory, for a list refilled page after page.
    void Clear();

    // Index (0-based) of the entry equal to `word`, or -1 when there is none.
    int IndexOf(std::string_view word) const;
    // The same for a word already passed through FoldYoCase, which saves the
    // folding when the caller holds folded words anyway.
    int IndexOfFolded(std::string_view folded) const;

    // For callers that fold and hash each word once and then add it to one
    // list and look it up in others: `folded` must be FoldYoCase(word) and
    // `hash` must be HashFolded(folded). PrefetchHashed is a hint that a word
    // with that hash comes soon: adding or looking up many words is faster
    // when the hint comes a few words ahead.
    static uint64_t HashFolded(std::string_view folded) { return HashKey(folded); }
    bool AddFolded(std::string_view word, std::string_view folded, uint64_t hash);
    int IndexOfFolded(std::string_view folded, uint64_t hash) const;
    void PrefetchHashed(uint64_t hash) const;

    int Count() const { return int(m_key_ends.size()); }
    // The entry as it was added, and its FoldYoCase form.
    std::string_view At(int index) const;
    std::string_view FoldedAt(int index) const;

private:
    static constexpr uint32_t kEntryBits = 24;
    static constexpr uint32_t kEntryMask = (1u << kEntryBits) - 1;

    static uint64_t HashKey(std::string_view key);
    std::string_view KeyOf(uint32_t index) const;
    // What the table needs to move a slot: the hash of its entry's key.
    auto SlotHash() const {
        return [this](uint32_t slot) { return HashKey(KeyOf((slot & kEntryMask) - 1)); };
    }
    // Adds the key already appended to m_keys from `start` on, or takes it back.
    bool Insert(std::string_view word, size_t start, uint64_t hash);

    // Memory is what loading costs most (every fresh page of it is a fault), so
    // an entry is its folded key alone; the few entries whose spelling differs
    // from their key keep that spelling on the side.
    std::string m_keys;                    // folded entries back to back
    std::vector<uint32_t> m_key_ends;      // end of each entry's key in m_keys
    std::string m_spellings;               // spellings that differ from their keys
    std::vector<std::pair<uint32_t, uint32_t>> m_spelling_starts;  // (entry, start), by entry
    // A slot holds the entry index + 1 in its low 24 bits (0 = free) and 8
    // bits of the key's hash above them, which spare most key comparisons.
    ProbeTable<uint32_t> m_slots;
};

namespace yo_detail {

// Indexed by the low bit of the lead byte and the second byte.
constexpr std::array<YoLetterFold, 512> MakeLetterFolds() {
    std::array<YoLetterFold, 512> folds{};
    for (unsigned b = 0x80; b <= 0xBF; ++b) {
        const unsigned d0 = b, d1 = 256 | b;
        if (b >= 0xB0) folds[d0] = {0xD0, static_cast<unsigned char>(b)};                // а..п
        if (b >= 0x90 && b <= 0x9F) folds[d0] = {0xD0, static_cast<unsigned char>(b + 0x20)};  // А..П
        if (b >= 0xA0 && b <= 0xAF) folds[d0] = {0xD1, static_cast<unsigned char>(b - 0x20)};  // Р..Я
        if (b <= 0x8F) folds[d1] = {0xD1, static_cast<unsigned char>(b)};                 // р..я
    }
    folds[0x81] = {0xD1, 0x91};        // Ё
    folds[256 | 0x91] = {0xD1, 0x91};  // ё
    return folds;
}

inline constexpr std::array<YoLetterFold, 512> kLetterFolds = MakeLetterFolds();

}  // namespace yo_detail

// The index of the two bytes at `s` in a table of 512 such pairs, or -1 when
// the first cannot start a Russian letter.
inline int RussianLetterIndex(const unsigned char* s) {
    if ((s[0] & 0xFE) != 0xD0) return -1;
    return int(((s[0] & 1u) << 8) | s[1]);
}

inline YoLetterFold FoldRussianLetter(const unsigned char* s) {
    const int index = RussianLetterIndex(s);
    return index < 0 ? YoLetterFold{} : yo_detail::kLetterFolds[size_t(index)];
}

// Eight bytes at a time, then a final mix: words are short, and their UTF-8
// (Cyrillic shares two lead bytes) needs the mixing for the low bits to spread.
inline uint64_t YoWordList::HashKey(std::string_view key) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
    uint64_t h = key.size() * kMul;
    const char* p = key.data();
    size_t n = key.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        h = (h ^ chunk) * kMul;
        h ^= h >> 32;
    }
    if (n > 0) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, p, n);
        h = (h ^ chunk) * kMul;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return h;
}

// The word lists of the ё check. Each entry is a table word with every "ё"
// (and "Ё") written as "е" ("Е"), so a page word written with "е" is found
// directly, and a word written with "ё" never is.
struct YoDictionary {
    YoWordList YoWords;         // forms that must be written with "ё"
    YoWordList DoubtfulWords;   // forms written with "ё" in one meaning and with "е" in another
};

// Builds both lists from the built-in tables. The front end builds it once at
// start-up and keeps it for the whole run.
YoDictionary BuildYoDictionary();

}  // namespace lm
