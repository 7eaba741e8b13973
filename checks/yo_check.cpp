#include "checks/yo_check.h"

#include "analysis/page_list.h"
#include "checks/report_lines.h"
#include "checks/report_texts.h"

#include "platform/codepage.h"
#include "platform/collate.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/parallel.h"
#include "platform/probe_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <utility>

namespace lm {

namespace {

// Index of the first byte from `i` on that is 0x80 or above, or `n`: eight
// bytes at a time, since the markup between words is mostly ASCII.
size_t NextHighByte(const unsigned char* s, size_t i, size_t n) {
    for (; i + 8 <= n; i += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, s + i, 8);
        chunk &= 0x8080808080808080ULL;
        if (chunk != 0) {
            if constexpr (std::endian::native == std::endian::little) return i + size_t(std::countr_zero(chunk)) / 8;
            return i + size_t(std::countl_zero(chunk)) / 8;
        }
    }
    while (i < n && s[i] < 0x80) ++i;
    return i;
}

// Reads a page line by line and hands over each word with its folded form and
// the 1-based line it stands on. A word is a maximal run of Russian letters;
// since every letter is two bytes beyond ASCII, a line without such bytes is
// passed over at once, and blanks at the ends of a line need no trimming:
// they are no letters and cannot be the "," after a ".".
class PageWordReader {
public:
    // Bytes that may be read past the start of a folded word handed over, and past its end.
    static constexpr size_t kFoldSpare = 16;

    // False when the page is missing, larger than `max_bytes` or its reading
    // failed; the words handed over before a failure are the caller's to drop.
    template <class OnWord>
    bool Read(const std::string& path, bool windows1251, OnWord&& on_word, std::uint64_t max_bytes = kNoSizeLimit) {
        LineReader reader(path, max_bytes);
        m_error = reader.Error();
        m_too_large_size = reader.TooLarge() ? reader.FileSize() : 0;
        if (!reader.IsOpen()) return false;
        LineNumber line_number = 0;
        std::string_view line;
        while (reader.NextView(line)) {
            ++line_number;
            const size_t first = NextHighByte(reinterpret_cast<const unsigned char*>(line.data()), 0, line.size());
            if (first == line.size()) continue;
            std::string_view text = line.substr(first);
            if (windows1251) {
                m_converted.clear();
                AppendWindows1251AsUtf8(text, m_converted);
                text = m_converted;
            }
            ScanLine(text, line_number, on_word);
        }
        m_error = reader.Error();
        return !reader.Failed();
    }

    // Why the last page read could not be read (an errno value); 0 when it
    // was read or does not exist.
    int Error() const { return m_error; }
    // The size of the last page read when it was larger than the limit and left unread; 0 otherwise.
    std::uint64_t TooLargeSize() const { return m_too_large_size; }

private:
    template <class OnWord>
    void ScanLine(std::string_view text, LineNumber line_number, OnWord& on_word) {
        const auto* s = reinterpret_cast<const unsigned char*>(text.data());
        const size_t n = text.size();
        // Folding keeps the length, so no word outgrows a buffer as long as its
        // line; the spare bytes after it let a folded word be read eight bytes at a time.
        if (m_fold.size() < n + kFoldSpare) m_fold.resize(n + kFoldSpare);
        char* fold = m_fold.data();
        size_t i = 0;
        while ((i = NextHighByte(s, i, n)) + 1 < n) {
            YoLetterFold letter = FoldRussianLetter(s + i);
            if (letter.Lead == 0) {
                ++i;
                continue;
            }
            const size_t start = i;
            size_t length = 0;
            do {
                fold[length++] = char(letter.Lead);
                fold[length++] = char(letter.Trail);
                i += 2;
            } while (i + 1 < n && (letter = FoldRussianLetter(s + i)).Lead != 0);
            // A word cut off by ".," is an abbreviation such as the д of т.д.
            if (i + 1 < n && s[i] == '.' && s[i + 1] == ',') continue;
            on_word(text.substr(start, i - start), std::string_view(fold, length), line_number);
        }
    }

    std::string m_converted, m_fold;
    int m_error = 0;
    std::uint64_t m_too_large_size = 0;
};

// Puts words in alphabetical order: the Russian collation at secondary
// strength, where letter case is ignored while "е" and "ё" stay apart, so the
// folded form of a word sorts exactly like the word.
class WordSorter {
public:
    // Puts the given indexes of `words` into the order of their folded forms.
    void SortIndexes(const YoWordList& words, std::vector<int>& indexes) {
        if (indexes.size() < 2) return;
        m_key_bytes.clear();
        m_key_ends.clear();
        for (const int index : indexes) {
            m_keys.Append(words.FoldedAt(index), m_key_bytes);
            m_key_ends.push_back(m_key_bytes.size());
        }
        m_sorted.clear();
        const std::string_view keys(m_key_bytes);
        for (size_t k = 0, start = 0; k < indexes.size(); start = m_key_ends[k++]) {
            m_sorted.emplace_back(keys.substr(start, m_key_ends[k] - start), indexes[k]);
        }
        // Distinct folded words have distinct keys at this strength; the folded
        // bytes decide all the same should a collation ever tie them.
        std::sort(m_sorted.begin(), m_sorted.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return words.FoldedAt(a.second) < words.FoldedAt(b.second);
        });
        for (size_t k = 0; k < m_sorted.size(); ++k) indexes[k] = m_sorted[k].second;
    }

private:
    SecondarySortKeys m_keys{"ru"};
    std::string m_key_bytes;
    std::vector<size_t> m_key_ends;
    std::vector<std::pair<std::string_view, int>> m_sorted;
};

uint64_t Load8(const char* p) {
    uint64_t value;
    std::memcpy(&value, p, 8);
    return value;
}

// Equality of n bytes at a and b, eight at a time, reading up to seven bytes
// beyond the n of each, which must be there.
bool SameBytesPadded(const char* a, const char* b, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        if (Load8(a + i) != Load8(b + i)) return false;
    }
    if (i == n) return true;
    const uint64_t diff = Load8(a + i) ^ Load8(b + i);
    const unsigned beyond = unsigned(8 - (n - i)) * 8;  // bits of the bytes past the end
    if constexpr (std::endian::native == std::endian::little) return (diff << beyond) == 0;
    return (diff >> beyond) == 0;
}

// The first `count` bytes (0 to 8) of eight loaded from memory.
constexpr uint64_t FirstBytesMask(size_t count) {
    std::array<unsigned char, 8> bytes{};
    for (size_t i = 0; i < count; ++i) bytes[i] = 0xFF;
    return std::bit_cast<uint64_t>(bytes);
}

// The answers for the words of at most 16 bytes (eight letters), most words of
// a page: such a word is its own key, two numbers compared at once, with the
// bytes past its end zeroed (no letter holds a zero byte, so words of
// different lengths differ).
class ShortKnownWords {
public:
    static constexpr size_t kMaxLength = 16;
    struct Key {
        uint64_t Low = 0, High = 0;
    };

    // The key of a folded word of 1 to kMaxLength bytes followed by at least 16 readable bytes.
    static Key KeyOf(std::string_view folded) {
        static constexpr std::array<uint64_t, 9> kMasks = {FirstBytesMask(0), FirstBytesMask(1), FirstBytesMask(2),
                                                           FirstBytesMask(3), FirstBytesMask(4), FirstBytesMask(5),
                                                           FirstBytesMask(6), FirstBytesMask(7), FirstBytesMask(8)};
        const size_t n = folded.size();
        return {Load8(folded.data()) & kMasks[std::min<size_t>(n, 8)],
                Load8(folded.data() + 8) & kMasks[n > 8 ? n - 8 : 0]};
    }

    // The lists of the word, or -1 when it is not known yet.
    int Find(Key key) const {
        const Slot* slot =
            m_slots.Find(HashOf(key), [&](const Slot& s) { return s.Low == key.Low && s.High == key.High; });
        return slot ? slot->Lists : -1;
    }

    void Add(Key key, uint8_t lists) {
        m_slots.Add(HashOf(key), Slot{key.Low, key.High, lists}, [](const Slot& s) {
            return HashOf(Key{s.Low, s.High});
        });
    }

    bool Full() const { return m_slots.Size() >= (1u << 16); }

    void Clear() { m_slots.Release(); }

private:
    struct Slot {
        uint64_t Low = 0, High = 0;  // Low 0: a free slot
        uint8_t Lists = 0;
        bool Free() const { return Low == 0; }
    };

    // The table takes the top bits of this times a constant.
    static uint64_t HashOf(Key key) { return key.Low ^ (key.High * 0xBF58476D1CE4E5B9ULL); }

    ProbeTable<Slot> m_slots{256};
};

// The lists each distinct folded word met so far is in: a small open-addressing
// table that keeps the whole hash, so a probe rarely compares bytes in vain.
// Words of more than kMaxLength bytes are not kept.
class KnownWords {
public:
    static constexpr size_t kMaxLength = 0xFFFF;

    // The lists of the word, or -1 when it is not known yet. `folded` must
    // have eight readable bytes after its end.
    int Find(std::string_view folded, uint64_t hash) const {
        const Slot* slot = m_slots.Find(hash, [&](const Slot& s) {
            return s.Hash == hash && s.Length == folded.size() &&
                   SameBytesPadded(m_keys.data() + s.KeyStart, folded.data(), folded.size());
        });
        return slot ? slot->Lists : -1;
    }

    // Adds a word Find does not know.
    void Add(std::string_view folded, uint64_t hash, uint8_t lists) {
        if (folded.empty() || folded.size() > kMaxLength) return;
        m_slots.Add(hash, Slot{hash, uint32_t(m_keys_end), uint16_t(folded.size()), lists},
                    [](const Slot& s) { return s.Hash; });
        // The keys are followed by spare bytes for the comparison.
        m_keys.resize(m_keys_end + folded.size() + 8);
        std::memcpy(m_keys.data() + m_keys_end, folded.data(), folded.size());
        m_keys_end += folded.size();
    }

    // Past this many words or key bytes the table should start over, so a site
    // of a large vocabulary cannot grow it without bound.
    bool Full() const { return m_slots.Size() >= (1u << 16) || m_keys_end >= (1u << 24); }

    void Clear() {
        m_slots.Release();
        m_keys.clear();
        m_keys_end = 0;
    }

private:
    struct Slot {
        uint64_t Hash = 0;
        uint32_t KeyStart = 0;
        uint16_t Length = 0;  // 0: a free slot
        uint8_t Lists = 0;
        bool Free() const { return Length == 0; }
    };

    ProbeTable<Slot> m_slots{64};
    std::string m_keys;
    size_t m_keys_end = 0;
};

// What the check gives for one page: its findings.
struct PageSections {
    FindingList Findings;
    std::optional<ReadFailure> Failure;  // the page exists but could not be read
};

// The check of one page after another on one thread. Only the words found in
// a list can show in the report, so a page's words are looked up as they are
// met and only those found are gathered. What each distinct word gives is
// kept across pages: a site uses the same words again and again, and the
// small table of those answers stays in the cache where the dictionary does not.
class PageChecker {
public:
    PageChecker(const YoDictionary& dict, bool check_doubtful, std::uint64_t max_page_bytes)
        : m_dict(dict), m_check_doubtful(check_doubtful), m_max_page_bytes(max_page_bytes) {}

    void Check(const std::string& path, bool windows1251, PageSections& out) {
        m_found.Clear();
        m_found_lines.clear();
        m_found_lists.clear();
        const uint8_t wanted = kInYoWords | (m_check_doubtful ? kInDoubtfulWords : 0);
        const bool read = m_reader.Read(path, windows1251, [&](std::string_view word, std::string_view folded,
                                                               LineNumber line_number) {
            const uint8_t lists = ListsOf(folded) & wanted;
            // The first spelling met is the one reported, with its line.
            if (lists != 0 && m_found.AddFolded(word, folded, YoWordList::HashFolded(folded))) {
                m_found_lines.push_back(line_number);
                m_found_lists.push_back(lists);
            }
        }, m_max_page_bytes);
        // What was read before a failure does not count either.
        if (!read) {
            if (m_reader.TooLargeSize() != 0) out.Failure = ReadFailure{path, {}, m_reader.TooLargeSize()};
            else if (m_reader.Error() != 0) out.Failure = ReadFailure{path, SystemErrorText(m_reader.Error())};
            return;
        }
        AppendSection(out, path, FindingKind::YoWord, kInYoWords);
        if (m_check_doubtful) AppendSection(out, path, FindingKind::DoubtfulWord, kInDoubtfulWords);
    }

private:
    static constexpr uint8_t kInYoWords = 1, kInDoubtfulWords = 2;

    uint8_t ListsOf(std::string_view folded) {
        if (folded.size() <= ShortKnownWords::kMaxLength) {
            const ShortKnownWords::Key key = ShortKnownWords::KeyOf(folded);
            const int known = m_short_known.Find(key);
            if (known >= 0) return uint8_t(known);
            if (m_short_known.Full()) m_short_known.Clear();
            const uint8_t lists = LookUp(folded, YoWordList::HashFolded(folded));
            m_short_known.Add(key, lists);
            return lists;
        }
        const uint64_t hash = YoWordList::HashFolded(folded);
        const int known = m_known.Find(folded, hash);
        if (known >= 0) return uint8_t(known);
        if (m_known.Full()) m_known.Clear();
        const uint8_t lists = LookUp(folded, hash);
        m_known.Add(folded, hash, lists);
        return lists;
    }

    uint8_t LookUp(std::string_view folded, uint64_t hash) const {
        uint8_t lists = 0;
        if (m_dict.YoWords.IndexOfFolded(folded, hash) >= 0) lists |= kInYoWords;
        if (m_dict.DoubtfulWords.IndexOfFolded(folded, hash) >= 0) lists |= kInDoubtfulWords;
        return lists;
    }

    // Appends a section of the page's words found in the list, when there are any.
    void AppendSection(PageSections& out, const std::string& path, FindingKind kind, uint8_t list) {
        m_order.clear();
        for (int i = 0; i < m_found.Count(); ++i) {
            if (m_found_lists[size_t(i)] & list) m_order.push_back(i);
        }
        if (m_order.empty()) return;
        m_sorter.SortIndexes(m_found, m_order);
        if (out.Findings.empty()) out.Findings.AddPath(path);
        for (const int i : m_order) out.Findings.Add(kind, 0, m_found_lines[size_t(i)], m_found.At(i));
    }

    const YoDictionary& m_dict;
    const bool m_check_doubtful;
    const std::uint64_t m_max_page_bytes;
    PageWordReader m_reader;
    WordSorter m_sorter;
    ShortKnownWords m_short_known;
    KnownWords m_known;  // the longer words
    YoWordList m_found;                  // the page's words that are in a list wanted
    std::vector<LineNumber> m_found_lines;
    std::vector<uint8_t> m_found_lists;
    std::vector<int> m_order;
};

}  // namespace

struct YoPageWords::Impl {
    PageWordReader Reader;
    WordSorter Sorter;
    YoWordList PageWords;
    std::vector<std::string> Words;
    std::vector<std::string> Folded;
    std::vector<int> Order;
};

YoPageWords::YoPageWords() : m_impl(std::make_unique<Impl>()) {}
YoPageWords::~YoPageWords() = default;

const std::vector<std::string>& YoPageWords::Collect(const std::string& path, bool windows1251) {
    Impl& impl = *m_impl;
    impl.Words.clear();
    impl.Folded.clear();
    impl.PageWords.Clear();
    const auto add = [&](std::string_view word, std::string_view folded, LineNumber) {
        impl.PageWords.AddFolded(word, folded, YoWordList::HashFolded(folded));
    };
    if (!impl.Reader.Read(path, windows1251, add)) return impl.Words;
    impl.Order.resize(size_t(impl.PageWords.Count()));
    std::iota(impl.Order.begin(), impl.Order.end(), 0);
    impl.Sorter.SortIndexes(impl.PageWords, impl.Order);
    for (const int i : impl.Order) {
        impl.Words.emplace_back(impl.PageWords.At(i));
        impl.Folded.emplace_back(impl.PageWords.FoldedAt(i));
    }
    return impl.Words;
}

const std::vector<std::string>& YoPageWords::FoldedWords() const {
    return m_impl->Folded;
}

std::vector<std::string> CollectYoWords(const std::string& path, bool windows1251) {
    YoPageWords words;
    return words.Collect(path, windows1251);
}

std::string CheckYoFile(const std::string& path, bool windows1251) {
    std::string result;
    for (const std::string& word : CollectYoWords(path, windows1251)) {
        if (!result.empty()) result += ',';
        result += word;
    }
    return result;
}

Report YoCheck(const ScannedSite& site, const CheckOptions& options, const YoDictionary& dict,
               const ProgressStep& step) {
    const std::string_view folder_text = site.FolderText;
    const std::vector<std::string> page_paths = PagePaths(folder_text, site.Pages);
    const bool check_doubtful = options.Doubtful;
    const bool windows1251 = options.Encoding == PageEncoding::Windows1251;
    const std::uint64_t max_page_bytes = options.PageSizeLimit;
    std::vector<ReadFailure> unreadable = site.Unreadable;
    // Pages are read a batch at a time, one reader per core; each page's
    // sections are built on their own and joined in page order, so the report
    // and the steps come out as one reader would give them.
    constexpr size_t kBatch = 256;
    std::vector<std::unique_ptr<PageChecker>> checkers;
    for (size_t w = 0; w < WorkerCount(); ++w)
        checkers.push_back(std::make_unique<PageChecker>(dict, check_doubtful, max_page_bytes));
    std::vector<PageSections> sections(kBatch);
    FindingList found;
    ForEachInOrder(
        page_paths.size(), checkers.size(), kBatch,
        [&](size_t i, size_t worker) {
            PageSections& page = sections[i % kBatch];
            page.Findings.Clear();
            page.Failure.reset();
            checkers[worker]->Check(page_paths[i], windows1251, page);
        },
        [&](size_t i) {
            PageSections& page = sections[i % kBatch];
            if (page.Failure) unreadable.push_back(std::move(*page.Failure));
            found.Append(std::move(page.Findings));
            return step();
        });
    Report report{ReportKind::Yo, std::string(kYoCaption) + std::string(folder_text), std::string(kYoSaveTitle),
                  SiteFolderName(folder_text) + "-yo.txt"};
    // What could not be read comes first; it is known only once every page has been read.
    AddReadFailures(unreadable, report.Findings);
    report.Findings.Append(std::move(found));
    RenderLines(report);
    return report;
}

}  // namespace lm
