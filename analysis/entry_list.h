#pragma once
// The working lists of the HTML5 reading: unique, non-empty texts in order of
// first addition, each with the line it was first added from.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_number.h"
#include "platform/string_hash.h"

namespace lm {

class EntryList {
public:
    // Empties the list and keeps its memory for the next page; a large table
    // of slots is let go, so a small page after a large one stays cheap.
    void Clear() {
        m_items.clear();
        m_arena.clear();
        if (m_slots.size() > 4096) m_slots = {};
        else std::fill(m_slots.begin(), m_slots.end(), 0);
    }

    // `fetched` is false for a srcset candidate that a browser at 1x leaves
    // alone; an entry is fetched once any of its occurrences is.
    void Add(std::string_view value, LineNumber line, bool fetched = true) {
        if (value.empty()) return;
        if (2 * (m_items.size() + 1) > m_slots.size()) Grow();
        const size_t hash = StringHash{}(value);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = m_slots[i];
            if (slot == 0) {
                m_items.push_back({m_arena.size(), value.size(), hash, line, fetched});
                m_arena.append(value);
                m_slots[i] = uint32_t(m_items.size());
                return;
            }
            Item& item = m_items[slot - 1];
            if (item.Hash == hash && View(item) == value) {
                item.Fetched = item.Fetched || fetched;
                return;
            }
        }
    }

    // The kept entries as a line text (every entry followed by CR LF), their
    // lines into `lines` when it is given; only the entries never fetched
    // when `unfetched_only`.
    template <class Keep>
    std::string Join(Keep keep, std::vector<LineNumber>* lines, bool unfetched_only = false) const {
        std::string out;
        if (lines) {
            lines->clear();
            lines->reserve(m_items.size());
        }
        for (const Item& item : m_items) {
            const std::string_view value = View(item);
            if ((unfetched_only && item.Fetched) || !keep(value)) continue;
            out += value;
            out += "\r\n";
            if (lines) lines->push_back(item.Line);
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
    // An open-addressing table of item numbers (0 = free), at most half full.
    void Grow() {
        m_slots.assign(std::max<size_t>(16, m_slots.size() * 2), 0);
        const size_t mask = m_slots.size() - 1;
        for (size_t k = 0; k < m_items.size(); ++k) {
            size_t i = m_items[k].Hash & mask;
            while (m_slots[i] != 0) i = (i + 1) & mask;
            m_slots[i] = uint32_t(k + 1);
        }
    }

    std::vector<Item> m_items;
    std::vector<uint32_t> m_slots;
    std::string m_arena;  // the bytes of every entry, one after another
};

// The final filter of loaded resources, shared by both readings: a folder
// ("dir/"), server script ("<%") or a lone "#" is nothing a browser loads.
inline bool KeepsResource(std::string_view e) {
    return e.back() != '/' && e.find("<%") == std::string_view::npos && e != "#";
}

// Counts the line ends (CR LF, LF or CR) of a text, for lines inside a value.
inline LineNumber LineEndsIn(std::string_view text) {
    LineNumber ends = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++ends;
        else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++ends;
    }
    return ends;
}

}  // namespace lm
