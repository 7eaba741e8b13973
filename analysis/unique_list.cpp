#include "analysis/unique_list.h"

#include <algorithm>

#include "platform/string_hash.h"

namespace lm {

namespace {
// Tables larger than this are let go at Clear rather than kept for the next page.
constexpr size_t kKeptRoom = 4096;
}  // namespace

void UniqueList::Clear() {
    m_arena.clear();
    m_starts.clear();
    m_lines.clear();
    // Swapped with empty ones: assigning {} would keep the room.
    if (m_starts.capacity() > kKeptRoom) std::vector<std::uint64_t>().swap(m_starts);
    if (m_lines.capacity() > kKeptRoom) std::vector<LineNumber>().swap(m_lines);
    if (m_slots.size() > kKeptRoom) std::vector<uint32_t>().swap(m_slots);
    else std::fill(m_slots.begin(), m_slots.end(), 0);
}

void UniqueList::Add(std::string_view value, LineNumber line, bool fetched) {
    if (value.empty()) return;
    if (2 * (m_starts.size() + 1) > m_slots.size()) Grow();
    const size_t mask = m_slots.size() - 1;
    for (size_t i = StringHash{}(value) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = m_slots[i];
        if (slot == 0) {
            m_starts.push_back(std::uint64_t(m_arena.size()) | (fetched ? kFetched : 0));
            m_lines.push_back(line);
            m_arena.append(value);
            m_arena.append("\r\n");
            m_slots[i] = uint32_t(m_starts.size());
            return;
        }
        const size_t k = slot - 1;
        if (View(k) == value) {
            if (fetched) m_starts[k] |= kFetched;
            return;
        }
    }
}

void UniqueList::Grow() {
    // The hashes are worked out again from the arena: keeping them would cost
    // more memory than the entries of a page of short links take.
    m_slots.assign(std::max<size_t>(16, m_slots.size() * 2), 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t k = 0; k < m_starts.size(); ++k) {
        size_t i = StringHash{}(View(k)) & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = uint32_t(k + 1);
    }
}

}  // namespace lm
