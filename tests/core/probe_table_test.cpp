#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/probe_table.h"

namespace lm {
namespace {

// Entry numbers from 1 stand for keys kept elsewhere, as the word lists keep
// them; the hash of a key is its value modulo 4, so that chains grow long.
struct Keys {
    std::vector<uint64_t> Values;  // of entry k + 1 at k
    ProbeTable<uint32_t> Table;

    static uint64_t Hash(uint64_t value) { return value % 4; }
    int Find(uint64_t value) const {
        const uint32_t* slot = Table.Find(Hash(value), [&](uint32_t s) { return Values[s - 1] == value; });
        return slot ? int(*slot) : 0;
    }
    bool Add(uint64_t value) {
        Table.Reserve(Table.Size() + 1, [this](uint32_t s) { return Hash(Values[s - 1]); });
        const auto entry = uint32_t(Values.size() + 1);
        const auto same = [&](uint32_t s) { return Values[s - 1] == value; };
        const bool added = Table.FindOrAdd(Hash(value), same, entry).second;
        if (added) Values.push_back(value);
        return added;
    }
};

TEST(ProbeTable, CollidingKeysFoundAfterEveryGrowthAndAddedOnce) {
    Keys keys;
    for (uint64_t value = 0; value < 40; ++value) EXPECT_TRUE(keys.Add(value * 7)) << value;
    for (uint64_t value = 0; value < 40; value += 3) EXPECT_FALSE(keys.Add(value * 7)) << value;
    EXPECT_EQ(keys.Table.Size(), 40u);
    EXPECT_LE(2 * keys.Table.Size(), keys.Table.Capacity());
    for (uint64_t value = 0; value < 40; ++value) EXPECT_EQ(keys.Find(value * 7), int(value + 1)) << value;
    EXPECT_EQ(keys.Find(1), 0);  // shares a chain, but is no key
}

TEST(ProbeTable, ClearingEntryByEntryLeavesNoSlotTaken) {
    Keys keys;
    for (uint64_t value = 0; value < 100; ++value) keys.Add(value);
    const size_t capacity = keys.Table.Capacity();
    keys.Table.ClearEach([&](auto&& free_one) {
        for (uint32_t entry = 1; entry <= keys.Values.size(); ++entry) {
            free_one(Keys::Hash(keys.Values[entry - 1]), [entry](uint32_t s) { return s == entry; });
        }
    });
    EXPECT_EQ(keys.Table.Size(), 0u);
    EXPECT_EQ(keys.Table.Capacity(), capacity);
    for (uint64_t value = 0; value < 100; ++value) EXPECT_EQ(keys.Find(value), 0) << value;
    keys.Values.clear();
    EXPECT_TRUE(keys.Add(5));
    EXPECT_EQ(keys.Find(5), 1);
}

}  // namespace
}  // namespace lm
