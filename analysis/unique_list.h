#pragma once
// The entry lists of one page's extraction: unique, non-empty texts in the
// order of their first addition, each with the line it was first added from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_number.h"

namespace lm {

// An unsorted list of unique texts (exact comparison). The bytes of every
// entry go one after another into one arena and the lookup table holds entry
// numbers only, so adding costs no allocation per entry, and a list cleared
// for the next page keeps its memory.
class UniqueList {
public:
    // Empties the list; a large lookup table is let go, so a small page after
    // a large one stays cheap.
    void Clear();
    // Adds `value` unless it is empty or already in the list. `fetched` is
    // false for a srcset candidate that a browser at 1x leaves alone; an entry
    // is fetched once any of its occurrences is.
    void Add(std::string_view value, LineNumber line, bool fetched = true);
    size_t Size() const { return m_items.size(); }

    // The entries `keep` accepts as a line text (each followed by CR LF), and
    // their lines into `lines`.
    template <class Keep>
    std::string Join(Keep keep, std::vector<LineNumber>& lines) const {
        std::string out;
        lines.clear();
        lines.reserve(m_items.size());
        for (const Item& item : m_items) {
            const std::string_view value = View(item);
            if (!keep(value)) continue;
            out += value;
            out += "\r\n";
            lines.push_back(item.Line);
        }
        return out;
    }

    // The entries `keep` accepts that no occurrence fetched, as a line text.
    template <class Keep>
    std::string JoinUnfetched(Keep keep) const {
        std::string out;
        for (const Item& item : m_items) {
            const std::string_view value = View(item);
            if (item.Fetched || !keep(value)) continue;
            out += value;
            out += "\r\n";
        }
        return out;
    }

private:
    struct Item {
        size_t Offset, Size, Hash;
        LineNumber Line;
        bool Fetched;
    };
    std::string_view View(const Item& item) const { return std::string_view(m_arena).substr(item.Offset, item.Size); }
    void Grow();

    std::vector<Item> m_items;
    std::vector<uint32_t> m_slots;  // open addressing: item numbers from 1 (0 = free), at most half full
    std::string m_arena;            // the bytes of every entry, one after another
};

}  // namespace lm
