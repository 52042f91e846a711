// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "support/thread_count.h"

namespace trelvo {
namespace {

TEST(WorkerPool, ManyJobsAtOnceRunOnNoMoreThreadsThanItsLimit) {
    std::promise<void> release;
    const std::shared_future<void> gate = release.get_future().share();
    std::mutex mutex;
    std::set<std::thread::id> workers;
    std::atomic<int> ran{0};
    // Threads of earlier tests are let finish first, so that before counts only the threads that
    // stay.
    test::settleThreads();
    const std::size_t before = test::threadsOfThisProcess();
    {
        WorkerPool pool(3);
        for (int i = 0; i < 50; ++i) {
            pool.submit([&] {
                gate.wait();
                const std::lock_guard lock(mutex);
                workers.insert(std::this_thread::get_id());
                ++ran;
            });
        }
        EXPECT_EQ(pool.threadCount(), 3u);
        // With all 50 jobs blocked on the gate, the pool has still started only its limit of 3
        // threads.
        EXPECT_EQ(test::threadsOfThisProcess(), before + 3);
        release.set_value();
        pool.wait();
        EXPECT_EQ(ran, 50) << "every job, once wait returns";
        EXPECT_LE(workers.size(), 3u);
        // No job ran on the test's own thread, not even inside wait.
        EXPECT_EQ(workers.count(std::this_thread::get_id()), 0u);
    }
    // Leaving the block destroys the pool, and its threads are gone by then.
    EXPECT_EQ(test::threadsOfThisProcess(), before) << "the pool's threads end with it";
}

TEST(WorkerPool, AThreadIsStartedOnlyWhenEveryThreadHasAJob) {
    WorkerPool pool(4);
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        pool.submit([&order, i] { order.push_back(i); });  // one at a time: no lock needed
        // Waiting after each submit leaves the only thread idle for the next job. That is why a
        // single thread suffices and order needs no lock.
        pool.wait();
    }
    EXPECT_EQ(pool.threadCount(), 1u) << "the idle thread takes each next job";
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // A second wait with no jobs left returns at once.
    pool.wait();  // with nothing to wait for
}

}  // namespace
}  // namespace trelvo
