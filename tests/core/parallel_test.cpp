#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/parallel.h"

namespace lm {
namespace {

// Each item keeps what it gives in slot i % batch, as the checks do: a slot
// must never be written again before its item is merged, and the merges come
// in list order on the calling thread whatever the number of workers.
TEST(Parallel, MergesInOrderWithoutReusingASlotEarly) {
    struct Row {
        size_t count, workers, batch;
    };
    const Row rows[] = {{0, 2, 4}, {3, 4, 8}, {1000, 2, 1}, {1000, 4, 7}, {5000, 3, 256}, {100, 1, 16}};
    for (const Row& r : rows) {
        std::vector<size_t> slots(r.batch, SIZE_MAX);
        std::vector<std::atomic<int>> busy_workers(r.workers);
        std::atomic<bool> fault{false};
        std::vector<size_t> merged;
        const auto caller = std::this_thread::get_id();
        ForEachInOrder(
            r.count, r.workers, r.batch,
            [&](size_t i, size_t worker) {
                if (worker >= r.workers || busy_workers[worker].fetch_add(1) != 0) fault = true;
                if (slots[i % r.batch] != SIZE_MAX) fault = true;  // the item a batch before is not merged yet
                slots[i % r.batch] = i;
                --busy_workers[worker];
            },
            [&](size_t i) {
                if (std::this_thread::get_id() != caller || slots[i % r.batch] != i) fault = true;
                slots[i % r.batch] = SIZE_MAX;
                merged.push_back(i);
            });
        EXPECT_FALSE(fault) << r.count << " items, " << r.workers << " workers, batch " << r.batch;
        ASSERT_EQ(merged.size(), r.count);
        for (size_t i = 0; i < r.count; ++i) ASSERT_EQ(merged[i], i);
    }
}

TEST(Parallel, AnExceptionReachesTheCallerAfterTheWorkersStop) {
    std::atomic<size_t> computed{0};
    EXPECT_THROW(ForEachInOrder(
                     10000, 2, 16, [&](size_t, size_t) { ++computed; },
                     [&](size_t i) {
                         if (i == 100) throw std::runtime_error("stop");
                     }),
                 std::runtime_error);
    // Nothing is computed more than a batch ahead of the failed merge.
    EXPECT_LE(computed.load(), 100u + 16u);
}

// A merge that answers false stops the run as an exception would, without one.
TEST(Parallel, AStopEndsTheRunAfterTheWorkersStop) {
    for (const size_t workers : {1, 3}) {
        std::atomic<size_t> computed{0};
        size_t merged = 0;
        const bool finished = ForEachInOrder(
            10000, workers, 16, [&](size_t, size_t) { ++computed; },
            [&](size_t i) {
                ++merged;
                return i != 100;
            });
        EXPECT_FALSE(finished);
        EXPECT_EQ(merged, 101u);
        EXPECT_LE(computed.load(), 100u + 16u);
    }
    EXPECT_TRUE(ForEachInOrder(10, 2, 4, [](size_t, size_t) {}, [](size_t) { return true; }));
}

// An allocation that fails on any thread reaches the caller instead of ending the program.
TEST(Parallel, AComputeThatThrowsOnAnyThreadReachesTheCaller) {
    for (size_t failing = 0; failing < 40; failing += 13) {
        size_t merged = 0;
        EXPECT_THROW(ForEachInOrder(
                         200, 4, 16,
                         [&](size_t i, size_t) {
                             if (i == failing) throw std::bad_alloc();
                         },
                         [&](size_t) { ++merged; }),
                     std::bad_alloc);
        EXPECT_LE(merged, failing);
    }
}

}  // namespace
}  // namespace lm
