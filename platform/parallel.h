#pragma once
// Work over a list, spread over the machine's cores a batch at a time, with
// the results taken up strictly in list order on the calling thread: what a
// caller reports, and when it reports progress, stays as one thread would
// have it.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace lm {

// How many threads the list work uses: one per core, a few at most.
inline size_t WorkerCount() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8); }

// For each batch of `batch` items: compute(i, worker) for every item of the
// batch on up to `workers` threads (worker is 0 .. workers - 1, and one worker
// handles one item at a time), then merge(i) for each item of the batch in
// order. compute may touch only what belongs to item i or to its worker.
template <class Compute, class Merge>
void ForEachInOrder(size_t count, size_t workers, size_t batch, Compute&& compute, Merge&& merge) {
    workers = std::max<size_t>(1, workers);
    batch = std::max<size_t>(1, batch);
    for (size_t begin = 0; begin < count; begin += batch) {
        const size_t end = std::min(count, begin + batch);
        std::atomic<size_t> next{begin};
        const auto work = [&](size_t worker) {
            for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < end;) compute(i, worker);
        };
        // A few items are not worth a thread.
        const size_t used = std::min(workers, (end - begin + 3) / 4);
        std::vector<std::thread> threads;
        for (size_t w = 1; w < used; ++w) threads.emplace_back(work, w);
        work(0);
        for (auto& t : threads) t.join();
        for (size_t i = begin; i < end; ++i) merge(i);
    }
}

}  // namespace lm
