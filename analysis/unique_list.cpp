#include "analysis/unique_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/string_hash.h"

namespace lm {

namespace {
// Tables (in entries) and arenas (in bytes) larger than this are let go at
// Clear rather than kept for the next page.
constexpr size_t kKeptRoom = 4096;
constexpr size_t kKeptArenaBytes = size_t(256) << 10;

// A slot holds its entry's number from 1 in the bits that number the slots
// (`mask`), which is room enough in a table at most 3/4 full, and in the bits
// above, high bits of the entry's hash. Entries that meet in a run of slots
// are then mostly told apart without reading their texts, which on a table
// of millions lie far apart in the arena.
std::uint32_t HashBits(std::uint64_t hash, size_t mask) { return std::uint32_t(hash >> 32) & ~std::uint32_t(mask); }
}  // namespace

void UniqueList::Clear() {
    m_arena_size = 0;
    if (m_arena_room > kKeptArenaBytes) {
        m_arena.reset();
        m_arena_room = 0;
    }
    m_wraps.clear();
    m_starts.clear();
    m_lines.clear();
    // Swapped with empty ones: assigning {} would keep the room.
    if (m_starts.capacity() > kKeptRoom) std::vector<std::uint32_t>().swap(m_starts);
    if (m_lines.capacity() > kKeptRoom) std::vector<LineNumber>().swap(m_lines);
    if (m_slots.size() > kKeptRoom) std::vector<uint32_t>().swap(m_slots);
    else std::fill(m_slots.begin(), m_slots.end(), 0);
}

void UniqueList::Add(std::string_view value, LineNumber line, bool fetched) {
    if (value.empty()) return;
    // At most 3/4 full: at 1/2 the table of a page of millions of links took
    // as much as their texts, and xxHash spreads the entries well enough that
    // the runs of slots stay short.
    if (4 * (m_starts.size() + 1) > 3 * m_slots.size()) Grow();
    const size_t mask = m_slots.size() - 1;
    const std::uint64_t hash = StringHash{}(value);
    const std::uint32_t hash_bits = HashBits(hash, mask);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint32_t slot = m_slots[i];
        if (slot == 0) {
            const size_t start = m_arena_size;
            while ((start >> m_start_bits) > m_wraps.size()) m_wraps.push_back(m_starts.size());
            m_starts.push_back((std::uint32_t(start) & LowMask()) | (fetched ? kFetched : 0));
            m_lines.push_back(line);
            AppendEntry(value);
            m_slots[i] = hash_bits | uint32_t(m_starts.size());
            return;
        }
        if ((slot & ~std::uint32_t(mask)) != hash_bits) continue;
        const size_t k = (slot & std::uint32_t(mask)) - 1;
        if (View(k) == value) {
            if (fetched) m_starts[k] |= kFetched;
            return;
        }
    }
}

void UniqueList::AppendEntry(std::string_view value) {
    const size_t needed = m_arena_size + value.size() + 2;
    if (needed > m_arena_room) {
        const size_t room = std::max({needed, 2 * m_arena_room, size_t(256)});
        char* grown = static_cast<char*>(std::realloc(m_arena.get(), room));
        if (!grown) throw std::bad_alloc();
        (void)m_arena.release();  // realloc took the old block
        m_arena.reset(grown);
        m_arena_room = room;
    }
    char* at = m_arena.get() + m_arena_size;
    std::memcpy(at, value.data(), value.size());
    at[value.size()] = '\r';
    at[value.size() + 1] = '\n';
    m_arena_size = needed;
}

void UniqueList::Grow() {
    // The hashes are worked out again from the arena: keeping them would cost
    // more memory than the entries of a page of short links take.
    m_slots.assign(std::max<size_t>(16, m_slots.size() * 2), 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t k = 0; k < m_starts.size(); ++k) {
        const std::uint64_t hash = StringHash{}(View(k));
        size_t i = hash & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = HashBits(hash, mask) | uint32_t(k + 1);
    }
    // Room for as many entries as the table takes, so the starts and lines
    // never grow on their own: on the page of 10 million links they doubled
    // at 8.4 million, a copy beside every list near its largest; here they
    // are smaller, and the table's old slots are already gone.
    const size_t room = m_slots.size() / 4 * 3;
    m_starts.reserve(room);
    m_lines.reserve(room);
}

}  // namespace lm
