#pragma once
// Work over a list, spread over the machine's cores, with the results taken
// up strictly in list order on the calling thread: what a caller reports, and
// when it reports progress, stays as one thread would have it.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace lm {

// How many threads the list work uses: one per core, a few at most.
inline size_t WorkerCount() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8); }

// compute(i, worker) for every item on up to `workers` threads (worker is
// 0 .. workers - 1, and one worker handles one item at a time; worker 0 is the
// calling thread), and merge(i) for each item in list order on the calling
// thread, once compute(i) is done. No more than `batch` items are ahead of the
// merge: compute(i) starts only after merge(i - batch), so a caller can keep
// what item i gives in slot i % batch of its own. compute may touch only what
// belongs to item i or to its worker; merge runs while later items are computed.
// A merge that returns false stops the run: no further item starts, the
// threads are joined, and the result is false. An exception from compute on
// any thread (an allocation that fails) stops the run the same way and goes
// on to the caller from the calling thread.
template <class Compute, class Merge>
bool ForEachInOrder(size_t count, size_t workers, size_t batch, Compute&& compute, Merge&& merge) {
    const auto merge_goes_on = [&merge](size_t i) {
        if constexpr (std::is_void_v<decltype(merge(i))>) {
            merge(i);
            return true;
        } else {
            return bool(merge(i));
        }
    };
    batch = std::max<size_t>(1, batch);
    // A few items are not worth a thread.
    const size_t used = std::min(std::max<size_t>(1, workers), (std::min(count, batch) + 3) / 4);
    if (used <= 1) {
        for (size_t i = 0; i < count; ++i) {
            compute(i, 0);
            if (!merge_goes_on(i)) return false;
        }
        return true;
    }
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0;    // the next item to compute
    size_t merged = 0;  // items merged so far
    std::vector<char> done(batch, 0);  // per slot: its item is computed and waits for its merge
    std::exception_ptr failure;        // the first exception of another thread's compute
    const auto may_start = [&] { return next < count && next < merged + batch; };

    const auto work = [&](size_t worker) {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return next >= count || may_start(); });
            if (next >= count) return;
            const size_t i = next++;
            lock.unlock();
            try {
                compute(i, worker);
            } catch (...) {
                // A thread's exception would end the program: it is handed to the calling thread.
                lock.lock();
                if (!failure) failure = std::current_exception();
                next = count;
                changed.notify_all();
                return;
            }
            lock.lock();
            done[i % batch] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (size_t w = 1; w < used; ++w) threads.emplace_back(work, w);
    const auto stop = [&] {
        {
            std::lock_guard lock(mutex);
            next = count;
        }
        changed.notify_all();
        for (auto& t : threads) t.join();
    };
    bool goes_on = true;
    try {
        std::unique_lock lock(mutex);
        while (merged < count) {
            if (failure) std::rethrow_exception(failure);
            if (done[merged % batch]) {
                done[merged % batch] = 0;
                lock.unlock();
                goes_on = merge_goes_on(merged);
                lock.lock();
                if (!goes_on) break;
                ++merged;
                changed.notify_all();  // a slot is free for the item `batch` places on
            } else if (may_start()) {
                const size_t i = next++;
                lock.unlock();
                compute(i, 0);
                lock.lock();
                done[i % batch] = 1;
            } else {
                changed.wait(lock);
            }
        }
    } catch (...) {
        // The other threads are stopped before the exception goes on to the caller.
        stop();
        throw;
    }
    stop();
    return goes_on;
}

}  // namespace lm
