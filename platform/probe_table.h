#pragma once
// Open addressing with linear probing, for the hot lookups that pack what they
// need into small slots: an entry number with a few bits of its hash, or a
// short key with its value. The table is at most half full, so a probe soon
// meets a free slot, and it keeps no hashes: the caller gives the hash of the
// key it looks for, tells a matching slot, and tells the hash of a slot when
// the table grows. A probe starts at the top bits of the hash times a
// constant, so a hash whose low bits hardly vary serves as well.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace lm {

// Slot: a small trivially copyable value whose value-initialised form is a
// free slot: a number that is 0 when free, or a struct that says so by Free().
template <class Slot>
class ProbeTable {
public:
    static bool IsFree(const Slot& slot) {
        if constexpr (std::is_arithmetic_v<Slot>) {
            return slot == 0;
        } else {
            return slot.Free();
        }
    }

    explicit ProbeTable(size_t min_capacity = 16) : m_min_capacity(std::bit_ceil(std::max<size_t>(min_capacity, 2))) {}

    size_t Size() const { return m_count; }
    size_t Capacity() const { return m_slots.size(); }

    // Makes room for `count` taken slots; hash_of(slot) gives the hash of a
    // taken slot when the slots must move.
    template <class HashOf>
    void Reserve(size_t count, HashOf&& hash_of) {
        size_t capacity = std::max(m_min_capacity, m_slots.size());
        while (capacity < count * 2) capacity *= 2;
        if (capacity == m_slots.size()) return;
        std::vector<Slot> old(capacity, Slot{});
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        m_shift = unsigned(64 - std::countr_zero(m_slots.size()));
        for (const Slot& slot : old) {
            if (IsFree(slot)) continue;
            size_t pos = Home(hash_of(slot));
            while (!IsFree(m_slots[pos])) pos = (pos + 1) & m_mask;
            m_slots[pos] = slot;
        }
    }

    // The taken slot that `match` accepts among those probed for `hash`, or nullptr.
    template <class Match>
    const Slot* Find(uint64_t hash, Match&& match) const {
        if (m_slots.empty()) return nullptr;
        for (size_t pos = Home(hash);; pos = (pos + 1) & m_mask) {
            const Slot& slot = m_slots[pos];
            if (IsFree(slot)) return nullptr;
            if (match(slot)) return &slot;
        }
    }

    // The taken slot that `match` accepts, or else `added` put in the free
    // slot where the probe ended; the flag tells whether it was added. Room
    // for one more must have been reserved.
    template <class Match>
    std::pair<Slot*, bool> FindOrAdd(uint64_t hash, Match&& match, const Slot& added) {
        for (size_t pos = Home(hash);; pos = (pos + 1) & m_mask) {
            Slot& slot = m_slots[pos];
            if (IsFree(slot)) {
                slot = added;
                ++m_count;
                return {&slot, true};
            }
            if (match(slot)) return {&slot, false};
        }
    }

    // Adds a slot whose key is not there yet, making room first.
    template <class HashOf>
    void Add(uint64_t hash, const Slot& added, HashOf&& hash_of) {
        Reserve(m_count + 1, hash_of);
        const auto no_match = [](const Slot&) { return false; };
        FindOrAdd(hash, no_match, added);
    }

    // Frees every slot and keeps the memory.
    void Clear() {
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_count = 0;
    }

    // Frees every slot and lets go of the memory.
    void Release() {
        decltype(m_slots)().swap(m_slots);  // assigning {} would keep the room
        m_count = 0;
        m_mask = 0;
        m_shift = 64;
    }

    // Frees the slots of the given taken entries one by one instead of
    // sweeping the table: for a large table that holds a few entries. Each
    // call of `for_each_taken(free_one)` must call free_one(hash, match) once
    // for every taken slot, and nothing may be looked up in between, since a
    // slot freed early cuts the probes that passed it.
    template <class ForEachTaken>
    void ClearEach(ForEachTaken&& for_each_taken) {
        if (m_slots.empty()) return;
        for_each_taken([&](uint64_t hash, auto&& match) {
            size_t pos = Home(hash);
            while (!match(m_slots[pos])) pos = (pos + 1) & m_mask;
            m_slots[pos] = Slot{};
        });
        m_count = 0;
    }

    // A hint that a key of this hash comes soon.
    void Prefetch(uint64_t hash) const {
        if (!m_slots.empty()) __builtin_prefetch(&m_slots[Home(hash)]);
    }

private:
    size_t Home(uint64_t hash) const { return size_t((hash * 0x9E3779B97F4A7C15ULL) >> m_shift); }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    size_t m_mask = 0;
    unsigned m_shift = 64;  // 64 - log2 of the capacity
    size_t m_min_capacity;
};

}  // namespace lm
