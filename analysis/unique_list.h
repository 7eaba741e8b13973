#pragma once
// The entry lists of one page's extraction: unique, non-empty texts in the
// order of their first addition, each with the line it was first added from.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_number.h"

namespace lm {

// An unsorted list of unique texts (exact comparison). The entries are kept
// as the line text they end up in, one after another in one arena, each
// followed by CR LF; the lookup table holds entry numbers (with a few bits
// of their hashes) only, so adding costs no allocation per entry, and a page
// of millions of entries needs little more than its own bytes.
class UniqueList {
public:
    // `start_bits` is how many bits of an entry's start each entry keeps
    // (31 at most); only tests make it smaller, to reach the arenas that pass
    // a multiple of 2^start_bits bytes without filling gigabytes.
    explicit UniqueList(unsigned start_bits = 31) : m_start_bits(start_bits) {}

    // Empties the list; large tables are let go, so a small page after a
    // large one stays cheap.
    void Clear();
    // Adds `value` unless it is empty or already in the list. `fetched` is
    // false for a srcset candidate that a browser at 1x leaves alone; an entry
    // is fetched once any of its occurrences is.
    void Add(std::string_view value, LineNumber line, bool fetched = true);
    size_t Size() const { return m_starts.size(); }

    // Copies the entries `keep` accepts out as a line text (each followed by
    // CR LF), and moves their lines into `lines`; the list is left empty.
    template <class Keep>
    std::string Take(Keep keep, std::vector<LineNumber>& lines) {
        std::string out;
        out.reserve(m_arena_size);
        size_t kept = 0;
        for (size_t k = 0; k < m_starts.size(); ++k) {
            const size_t begin = Start(k), end = End(k);
            const std::string_view entry(m_arena.get() + begin, end - begin);
            if (!keep(entry.substr(0, entry.size() - 2))) continue;
            out += entry;
            m_lines[kept++] = m_lines[k];
        }
        m_lines.resize(kept);
        lines = std::move(m_lines);
        Clear();
        return out;
    }

    // The entries `keep` accepts that no occurrence fetched, as a line text.
    template <class Keep>
    std::string JoinUnfetched(Keep keep) const {
        std::string out;
        for (size_t k = 0; k < m_starts.size(); ++k) {
            if (m_starts[k] & kFetched) continue;
            const std::string_view value = View(k);
            if (!keep(value)) continue;
            out += value;
            out += "\r\n";
        }
        return out;
    }

private:
    static constexpr std::uint32_t kFetched = std::uint32_t(1) << 31;
    // An entry keeps the low bits of its start; the high ones count the
    // wraps listed up to it, which only an arena past 2 GB has.
    size_t Start(size_t k) const {
        size_t high = 0;
        for (const size_t first : m_wraps) {
            if (first > k) break;
            ++high;
        }
        return (high << m_start_bits) | (m_starts[k] & LowMask());
    }
    std::uint32_t LowMask() const { return (std::uint32_t(1) << m_start_bits) - 1; }
    // Where entry k's CR LF ends.
    size_t End(size_t k) const { return k + 1 < m_starts.size() ? Start(k + 1) : m_arena_size; }
    std::string_view View(size_t k) const {
        const size_t begin = Start(k);
        return std::string_view(m_arena.get() + begin, End(k) - begin - 2);
    }
    void AppendEntry(std::string_view value);
    void Grow();

    struct FreeBytes {
        void operator()(char* p) const { std::free(p); }
    };

    unsigned m_start_bits;
    // Every entry and its CR LF, one after another. Grown with realloc, which
    // moves a large block by remapping its pages: a std::string would hold
    // the old and the new copy at once at each doubling, and on a page of
    // millions of links that copy came on top of the page and every list.
    std::unique_ptr<char, FreeBytes> m_arena;
    size_t m_arena_size = 0, m_arena_room = 0;
    // Where each entry starts in the arena, its low m_start_bits bits, with
    // kFetched: 4 bytes an entry, where a full start would take 8.
    std::vector<std::uint32_t> m_starts;
    // The entry numbers from which the starts lie 2^m_start_bits further on,
    // one number for each such step; empty unless the arena passed that size.
    std::vector<size_t> m_wraps;
    std::vector<LineNumber> m_lines;  // the line each entry was first added from
    std::vector<uint32_t> m_slots;    // open addressing: entry numbers from 1 and hash bits (0 = free), at most 3/4 full
};

}  // namespace lm
