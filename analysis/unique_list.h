#pragma once
// The entry lists of one page's extraction: unique, non-empty texts in the
// order of their first addition, each with the line it was first added from.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_number.h"

namespace lm {

// An unsorted list of unique texts (exact comparison). The entries are kept
// as the line text they end up in, one after another in one arena, each
// followed by CR LF; the lookup table holds entry numbers only, so adding
// costs no allocation per entry, and a page of millions of entries needs
// little more than its own bytes. Take hands the arena over without a copy.
class UniqueList {
public:
    // Empties the list; large tables are let go, so a small page after a
    // large one stays cheap.
    void Clear();
    // Adds `value` unless it is empty or already in the list. `fetched` is
    // false for a srcset candidate that a browser at 1x leaves alone; an entry
    // is fetched once any of its occurrences is.
    void Add(std::string_view value, LineNumber line, bool fetched = true);
    size_t Size() const { return m_starts.size(); }

    // Moves the entries `keep` accepts out as a line text (each followed by
    // CR LF), and their lines into `lines`; the list is left empty.
    template <class Keep>
    std::string Take(Keep keep, std::vector<LineNumber>& lines) {
        // The entries kept move down over those dropped, in place.
        size_t write = 0, kept = 0;
        for (size_t k = 0; k < m_starts.size(); ++k) {
            const size_t begin = Start(k), end = End(k);
            if (!keep(std::string_view(m_arena).substr(begin, end - begin - 2))) continue;
            if (write != begin) std::memmove(m_arena.data() + write, m_arena.data() + begin, end - begin);
            write += end - begin;
            m_lines[kept++] = m_lines[k];
        }
        m_arena.resize(write);
        m_lines.resize(kept);
        std::string out = std::move(m_arena);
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
    static constexpr std::uint64_t kFetched = std::uint64_t(1) << 63;
    size_t Start(size_t k) const { return size_t(m_starts[k] & ~kFetched); }
    // Where entry k's CR LF ends.
    size_t End(size_t k) const { return k + 1 < m_starts.size() ? Start(k + 1) : m_arena.size(); }
    std::string_view View(size_t k) const {
        const size_t begin = Start(k);
        return std::string_view(m_arena).substr(begin, End(k) - begin - 2);
    }
    void Grow();

    std::string m_arena;                 // every entry and its CR LF, one after another
    std::vector<std::uint64_t> m_starts;  // where each entry starts in the arena, with kFetched
    std::vector<LineNumber> m_lines;     // the line each entry was first added from
    std::vector<uint32_t> m_slots;       // open addressing: entry numbers from 1 (0 = free), at most half full
};

}  // namespace lm
