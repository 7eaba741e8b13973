#include "analysis/unique_list.h"

#include <algorithm>

#include "platform/string_hash.h"

namespace lm {

void UniqueList::Clear() {
    m_items.clear();
    m_arena.clear();
    if (m_slots.size() > 4096) m_slots = {};
    else std::fill(m_slots.begin(), m_slots.end(), 0);
}

void UniqueList::Add(std::string_view value, LineNumber line, bool fetched) {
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

void UniqueList::Grow() {
    m_slots.assign(std::max<size_t>(16, m_slots.size() * 2), 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t k = 0; k < m_items.size(); ++k) {
        size_t i = m_items[k].Hash & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = uint32_t(k + 1);
    }
}

}  // namespace lm
