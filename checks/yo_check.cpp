#include "checks/yo_check.h"

#include "checks/report_lines.h"

#include "platform/codepage.h"
#include "platform/line_reader.h"
#include "platform/parallel.h"

#include <unicode/ucol.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <utility>

namespace lm {

namespace {

bool IsRussianLetter(UChar32 c) {
    return (c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451;  // А..я, Ё, ё
}

std::string_view TrimBlanks(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
    return text.substr(begin, end - begin);
}

// Gathers the distinct words of one page at a time and puts words in
// alphabetical order. The order is the Russian collation at secondary strength:
// letter case is ignored while "е" and "ё" stay apart, so the folded form of a
// word sorts exactly like the word.
class PageWordCollector {
public:
    PageWordCollector() {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("ru", &status);
        if (U_FAILURE(status)) {
            if (m_collator) ucol_close(m_collator);
            m_collator = nullptr;  // byte order of the folded words then
        } else {
            ucol_setStrength(m_collator, UCOL_SECONDARY);
        }
    }
    ~PageWordCollector() {
        if (m_collator) ucol_close(m_collator);
    }
    PageWordCollector(const PageWordCollector&) = delete;
    PageWordCollector& operator=(const PageWordCollector&) = delete;

    // Fills Words() with the page's distinct words in the order met; false (and
    // no words) when the page is missing or cannot be read.
    bool Gather(const std::string& path, bool windows1251) {
        m_words.Clear();
        m_hashes.clear();
        m_word_lines.clear();
        m_line_number = 0;
        LineReader reader(path);
        if (!reader.IsOpen()) return false;
        while (reader.Next(m_line)) {
            ++m_line_number;
            std::string_view text = TrimBlanks(m_line);
            if (text.empty()) continue;
            if (windows1251) {
                m_converted.clear();
                AppendWindows1251AsUtf8(text, m_converted);
                text = m_converted;
            }
            ScanLine(text);
        }
        if (reader.Failed()) {
            // What was read before the failure does not count either.
            m_words.Clear();
            m_hashes.clear();
            m_word_lines.clear();
            return false;
        }
        return true;
    }

    // The page's words: letter case ignored, the first spelling met kept.
    const YoWordList& Words() const { return m_words; }
    // YoWordList::HashFolded of each word's folded form.
    uint64_t HashAt(int index) const { return m_hashes[size_t(index)]; }
    // The 1-based page line where the word was first met.
    int LineAt(int index) const { return m_word_lines[size_t(index)]; }

    // Puts the given indexes of Words() into alphabetical order.
    void SortIndexes(std::vector<int>& indexes) {
        if (indexes.size() < 2) return;
        m_key_bytes.clear();
        m_key_ends.clear();
        for (const int index : indexes) {
            AppendSortKey(m_words.FoldedAt(index));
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
            return m_words.FoldedAt(a.second) < m_words.FoldedAt(b.second);
        });
        for (size_t k = 0; k < m_sorted.size(); ++k) indexes[k] = m_sorted[k].second;
    }

private:
    // Words are folded as they are scanned, and each is hashed once: the hash
    // serves the page's own set and the lookups in the dictionary lists.
    void ScanLine(std::string_view text) {
        const auto* s = reinterpret_cast<const uint8_t*>(text.data());
        const int64_t n = int64_t(text.size());
        int64_t i = 0;
        int64_t word_start = -1;
        m_fold.clear();
        while (i < n) {
            const int64_t at = i;
            UChar32 c;
            U8_NEXT(s, i, n, c);
            if (IsRussianLetter(c)) {
                if (word_start < 0) word_start = at;
                // Every letter is two bytes in UTF-8, in lower case too.
                const UChar32 lower = c == 0x401 ? 0x451 : c < 0x430 ? c + 0x20 : c;
                m_fold.push_back(char(0xC0 | (lower >> 6)));
                m_fold.push_back(char(0x80 | (lower & 0x3F)));
                continue;
            }
            if (word_start < 0) continue;
            // A word cut off by ".," is an abbreviation such as the д of т.д.
            const bool abbreviation = c == '.' && i < n && s[i] == ',';
            if (!abbreviation) AddWord(text.substr(size_t(word_start), size_t(at - word_start)));
            word_start = -1;
            m_fold.clear();
        }
        if (word_start >= 0) AddWord(text.substr(size_t(word_start)));
    }

    void AddWord(std::string_view word) {
        const uint64_t hash = YoWordList::HashFolded(m_fold);
        if (m_words.AddFolded(word, m_fold, hash)) {
            m_hashes.push_back(hash);
            m_word_lines.push_back(m_line_number);
        }
    }

    void AppendSortKey(std::string_view word) {
        if (!m_collator) {
            m_key_bytes.append(word);
            return;
        }
        m_utf16.clear();
        const auto* s = reinterpret_cast<const uint8_t*>(word.data());
        const int32_t n = int32_t(word.size());
        for (int32_t i = 0; i < n;) {
            UChar32 c;
            U8_NEXT(s, i, n, c);
            if (c < 0) c = 0xFFFD;
            UChar units[2];
            int32_t len = 0;
            U16_APPEND_UNSAFE(units, len, c);
            m_utf16.insert(m_utf16.end(), units, units + len);
        }
        const size_t start = m_key_bytes.size();
        int32_t capacity = 64;
        for (;;) {
            m_key_bytes.resize(start + size_t(capacity));
            const int32_t needed = ucol_getSortKey(m_collator, m_utf16.data(), int32_t(m_utf16.size()),
                                                   reinterpret_cast<uint8_t*>(m_key_bytes.data() + start), capacity);
            if (needed <= capacity) {
                m_key_bytes.resize(start + size_t(needed));
                return;
            }
            capacity = needed;
        }
    }

    UCollator* m_collator = nullptr;
    YoWordList m_words;
    std::vector<uint64_t> m_hashes;
    std::vector<int> m_word_lines;
    int m_line_number = 0;
    std::string m_line, m_converted, m_fold;
    std::vector<UChar> m_utf16;
    std::string m_key_bytes;
    std::vector<size_t> m_key_ends;
    std::vector<std::pair<std::string_view, int>> m_sorted;
};

// What the check gives for one page: its report lines and its findings.
struct PageSections {
    std::vector<std::string> Lines;
    std::vector<Finding> Findings;
};

// Appends a section of the page words whose indexes the list holds, when there are any.
void AppendSection(PageSections& out, const std::string& path, FindingKind kind, const std::string& header,
                   PageWordCollector& collector, const YoWordList& list, std::vector<int>& found) {
    found.clear();
    const YoWordList& words = collector.Words();
    // The lookups land all over a table of a megabyte; asking for the slots a
    // few words ahead overlaps their cache misses.
    constexpr int kAhead = 8;
    const int count = words.Count();
    for (int i = 0; i < count && i < kAhead; ++i) list.PrefetchHashed(collector.HashAt(i));
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count) list.PrefetchHashed(collector.HashAt(i + kAhead));
        if (list.IndexOfFolded(words.FoldedAt(i), collector.HashAt(i)) >= 0) found.push_back(i);
    }
    if (found.empty()) return;
    collector.SortIndexes(found);
    if (!out.Lines.empty()) out.Lines.emplace_back();
    out.Lines.push_back(header);
    for (const int i : found) {
        out.Lines.push_back("- " + std::string(words.At(i)));
        out.Findings.push_back({kind, path, collector.LineAt(i), std::string(words.At(i)), {}});
    }
}

}  // namespace

struct YoPageWords::Impl {
    PageWordCollector Collector;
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
    impl.Collector.Gather(path, windows1251);
    const YoWordList& words = impl.Collector.Words();
    impl.Order.resize(size_t(words.Count()));
    std::iota(impl.Order.begin(), impl.Order.end(), 0);
    impl.Collector.SortIndexes(impl.Order);
    for (const int i : impl.Order) {
        impl.Words.emplace_back(words.At(i));
        impl.Folded.emplace_back(words.FoldedAt(i));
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

std::vector<std::string> YoCheck(const std::vector<std::string>& page_paths, const YoDictionary& dict,
                                 bool check_doubtful, bool windows1251, const std::function<void()>& step) {
    return YoCheckWithFindings(page_paths, dict, check_doubtful, windows1251, step).Lines;
}

YoCheckReport YoCheckWithFindings(const std::vector<std::string>& page_paths, const YoDictionary& dict,
                                  bool check_doubtful, bool windows1251, const std::function<void()>& step) {
    // Pages are read a batch at a time, one reader per core; each page's
    // sections are built on their own and joined in page order, so the report
    // and the steps come out as one reader would give them.
    constexpr size_t kBatch = 256;
    std::vector<std::unique_ptr<PageWordCollector>> collectors;
    for (size_t w = 0; w < WorkerCount(); ++w) collectors.push_back(std::make_unique<PageWordCollector>());
    std::vector<PageSections> sections(kBatch);
    YoCheckReport report;
    ForEachInOrder(
        page_paths.size(), collectors.size(), kBatch,
        [&](size_t i, size_t worker) {
            PageSections& page = sections[i % kBatch];
            page.Lines.clear();
            page.Findings.clear();
            PageWordCollector& collector = *collectors[worker];
            const std::string& path = page_paths[i];
            // Only the words found need sorting; the page's other words never show.
            if (!collector.Gather(path, windows1251)) return;
            std::vector<int> found;
            AppendSection(page, path, FindingKind::YoWord, "Ошибочные слова с буквой «ё» на странице " + path,
                          collector, dict.YoWords, found);
            if (check_doubtful) {
                AppendSection(page, path, FindingKind::DoubtfulWord,
                              "Сомнительные слова с буквой «е»/«ё» на странице " + path, collector, dict.DoubtfulWords,
                              found);
            }
        },
        [&](size_t i) {
            PageSections& page = sections[i % kBatch];
            if (!page.Lines.empty()) {
                if (!report.Lines.empty()) report.Lines.emplace_back();
                std::move(page.Lines.begin(), page.Lines.end(), std::back_inserter(report.Lines));
                std::move(page.Findings.begin(), page.Findings.end(), std::back_inserter(report.Findings));
            }
            if (step) step();
        });
    return report;
}

std::string YoReportCaption(const std::string& folder_text) {
    return "Проверка слов с буквой «ё» в " + folder_text;
}

std::string YoReportFileName(const std::string& folder_text) { return SiteFolderName(folder_text) + "-yo.txt"; }

}  // namespace lm
