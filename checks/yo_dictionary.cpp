#include "checks/yo_dictionary.h"

#include "data/yo_tables.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace lm {

namespace {

// Lead bytes of the Cyrillic letters in UTF-8.
constexpr unsigned char kLead0 = 0xD0, kLead1 = 0xD1;

// Appends `word` to `out` with the capitals of Russian (Ё included) and Latin lowered.
void AppendFolded(std::string_view word, std::string& out) {
    const size_t start = out.size();
    out.append(word);
    auto* s = reinterpret_cast<unsigned char*>(out.data() + start);
    const size_t n = word.size();
    for (size_t i = 0; i < n; ++i) {
        if (s[i] >= 'A' && s[i] <= 'Z') {
            s[i] = static_cast<unsigned char>(s[i] + 32);
        } else if (i + 1 < n) {
            const YoLetterFold letter = FoldRussianLetter(s + i);
            if (letter.Lead == 0) continue;
            s[i] = letter.Lead;
            s[++i] = letter.Trail;
        }
    }
}

// A table word with "ё" and "Ё" written as "е" and "Е".
void WriteWithE(std::string_view word, std::string& out) {
    out.assign(word);
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        const auto a = static_cast<unsigned char>(out[i]);
        const auto b = static_cast<unsigned char>(out[i + 1]);
        if (a == kLead1 && b == 0x91) {          // ё -> е
            out[i] = char(kLead0);
            out[i + 1] = char(0xB5);
            ++i;
        } else if (a == kLead0 && b == 0x81) {   // Ё -> Е
            out[i + 1] = char(0x95);
            ++i;
        }
    }
}

// The lower-case forms of the letters with "ё" as "е", and whether the letter
// is a capital, by RussianLetterIndex.
struct KeyLetter {
    unsigned char Lead = 0, Trail = 0;
    bool Capital = false;
};

constexpr std::array<KeyLetter, 512> MakeKeyLetters() {
    std::array<KeyLetter, 512> letters{};
    for (size_t i = 0; i < letters.size(); ++i) {
        YoLetterFold fold = yo_detail::kLetterFolds[i];
        if (fold.Lead == kLead1 && fold.Trail == 0x91) fold = {kLead0, 0xB5};  // ё -> е
        // The lead 0xD0 holds а..п from 0xB0 on; below them, the capitals.
        letters[i] = {fold.Lead, fold.Trail, fold.Lead != 0 && i < 0xB0};
    }
    return letters;
}

constexpr std::array<KeyLetter, 512> kKeyLetters = MakeKeyLetters();

// The key of a table word, FoldYoCase(WriteWithE(word)), in one pass over a
// word of Russian letters only; false for any other word. `capital` tells
// whether the word has a capital, that is, whether its "е" spelling differs
// from the key.
bool KeyOfRussianWord(std::string_view word, std::string& key, bool& capital) {
    const auto* s = reinterpret_cast<const unsigned char*>(word.data());
    const size_t n = word.size();
    if (n % 2 != 0) return false;
    key.resize(n);
    // Locals, not the string's own pointer: stores of chars could alias it.
    auto* out = reinterpret_cast<unsigned char*>(key.data());
    bool upper = false;
    for (size_t i = 0; i < n; i += 2) {
        const int index = RussianLetterIndex(s + i);
        if (index < 0) return false;
        const KeyLetter& letter = kKeyLetters[size_t(index)];
        if (letter.Lead == 0) return false;
        upper |= letter.Capital;
        out[i] = letter.Lead;
        out[i + 1] = letter.Trail;
    }
    capital = upper;
    return true;
}

void LoadTable(const char* table, size_t count, YoWordList& list) {
    // One pass over the lengths first, so the list allocates once.
    size_t bytes = 0;
    const char* p = table;
    for (size_t i = 0; i < count; ++i) {
        const size_t length = static_cast<unsigned char>(*p);
        bytes += length;
        p += 1 + length;
    }
    list.Reserve(count, bytes);
    // The words are converted, folded and hashed a few records ahead of adding
    // them, and their slots are asked for meanwhile: each slot is a cache miss
    // in a table of a megabyte, and overlapping those misses halves the loading.
    struct Pending {
        std::string Key;
        std::string Spelling;  // only when it differs from the key
        bool OwnSpelling = false;
        uint64_t Hash = 0;
    };
    constexpr size_t kAhead = 8;
    Pending ahead[kAhead];
    const char* next = table;
    auto prepare_next = [&](Pending& pending) {
        const size_t length = static_cast<unsigned char>(*next++);
        const std::string_view word(next, length);
        next += length;
        if (!KeyOfRussianWord(word, pending.Key, pending.OwnSpelling)) {
            WriteWithE(word, pending.Spelling);
            FoldYoCaseInto(pending.Spelling, pending.Key);
            pending.OwnSpelling = true;
        } else if (pending.OwnSpelling) {
            WriteWithE(word, pending.Spelling);
        }
        pending.Hash = YoWordList::HashFolded(pending.Key);
        list.PrefetchHashed(pending.Hash);
    };
    for (size_t i = 0; i < count && i < kAhead; ++i) prepare_next(ahead[i]);
    for (size_t i = 0; i < count; ++i) {
        Pending& pending = ahead[i % kAhead];
        list.AddFolded(pending.OwnSpelling ? pending.Spelling : pending.Key, pending.Key, pending.Hash);
        if (i + kAhead < count) prepare_next(pending);
    }
}

}  // namespace

void FoldYoCaseInto(std::string_view word, std::string& out) {
    out.clear();
    AppendFolded(word, out);
}

std::string FoldYoCase(std::string_view word) {
    std::string out;
    AppendFolded(word, out);
    return out;
}

namespace {

uint32_t SlotTag(uint64_t hash) {
    return uint32_t(hash >> 56);
}

}  // namespace

void YoWordList::Reserve(size_t count, size_t bytes) {
    m_key_ends.reserve(count);
    if (bytes > 0) m_keys.reserve(bytes);
    m_slots.Reserve(count, SlotHash());
}

void YoWordList::Clear() {
    if (m_key_ends.size() * 8 >= m_slots.Capacity()) {
        m_slots.Clear();
    } else {
        // A list refilled with a few words per page should not pay for sweeping
        // a table that one large page made big.
        m_slots.ClearEach([&](auto&& free_one) {
            for (uint32_t i = 0; i < m_key_ends.size(); ++i) {
                free_one(HashKey(KeyOf(i)), [i](uint32_t slot) { return (slot & kEntryMask) == i + 1; });
            }
        });
    }
    m_keys.clear();
    m_key_ends.clear();
    m_spellings.clear();
    m_spelling_starts.clear();
}

std::string_view YoWordList::KeyOf(uint32_t index) const {
    const uint32_t start = index == 0 ? 0 : m_key_ends[index - 1];
    return std::string_view(m_keys).substr(start, m_key_ends[index] - start);
}

std::string_view YoWordList::At(int index) const {
    assert(index >= 0 && index < Count());
    const std::string_view key = KeyOf(uint32_t(index));
    const auto it = std::lower_bound(m_spelling_starts.begin(), m_spelling_starts.end(),
                                     std::pair<uint32_t, uint32_t>(uint32_t(index), 0));
    if (it == m_spelling_starts.end() || it->first != uint32_t(index)) return key;
    // Folding keeps the byte length, so the spelling is as long as its key.
    return std::string_view(m_spellings).substr(it->second, key.size());
}

std::string_view YoWordList::FoldedAt(int index) const {
    assert(index >= 0 && index < Count());
    return KeyOf(uint32_t(index));
}

bool YoWordList::Add(std::string_view word) {
    m_slots.Reserve(m_key_ends.size() + 1, SlotHash());
    // The folded key goes straight to its place; it is taken back when the word is a repeat.
    const size_t start = m_keys.size();
    AppendFolded(word, m_keys);
    return Insert(word, start, HashKey(std::string_view(m_keys).substr(start)));
}

bool YoWordList::AddFolded(std::string_view word, std::string_view folded, uint64_t hash) {
    m_slots.Reserve(m_key_ends.size() + 1, SlotHash());
    const size_t start = m_keys.size();
    m_keys.append(folded);
    return Insert(word, start, hash);
}

bool YoWordList::Insert(std::string_view word, size_t start, uint64_t hash) {
    const auto index = uint32_t(m_key_ends.size());
    assert(index < kEntryMask);
    const std::string_view key = std::string_view(m_keys).substr(start);
    const uint32_t tag = SlotTag(hash);
    const auto same = [&](uint32_t s) { return (s >> kEntryBits) == tag && KeyOf((s & kEntryMask) - 1) == key; };
    if (!m_slots.FindOrAdd(hash, same, (tag << kEntryBits) | (index + 1)).second) {
        m_keys.resize(start);
        return false;
    }
    m_key_ends.push_back(uint32_t(m_keys.size()));
    if (key != word) {
        m_spelling_starts.emplace_back(index, uint32_t(m_spellings.size()));
        m_spellings.append(word);
    }
    return true;
}

int YoWordList::IndexOfFolded(std::string_view folded) const {
    return IndexOfFolded(folded, HashKey(folded));
}

int YoWordList::IndexOfFolded(std::string_view folded, uint64_t hash) const {
    const uint32_t tag = SlotTag(hash);
    const uint32_t* slot = m_slots.Find(hash, [&](uint32_t s) {
        return (s >> kEntryBits) == tag && KeyOf((s & kEntryMask) - 1) == folded;
    });
    return slot ? int((*slot & kEntryMask) - 1) : -1;
}

void YoWordList::PrefetchHashed(uint64_t hash) const { m_slots.Prefetch(hash); }

int YoWordList::IndexOf(std::string_view word) const {
    return IndexOfFolded(FoldYoCase(word));
}

YoDictionary BuildYoDictionary() {
    YoDictionary dict;
    LoadTable(DoubtfulWordTable, DoubtfulWordCount, dict.DoubtfulWords);
    LoadTable(YoWordTable, YoWordCount, dict.YoWords);
    return dict;
}

}  // namespace lm
