// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace trelvo {

// Runs jobs on at most a given number of worker threads, in the order they came. A thread is
// started only when every thread there is has a job, and then kept until the pool ends, so
// however many jobs come at once the threads never outnumber the limit.
class WorkerPool {
public:
    using Job = std::function<void()>;  // must not throw

    // The number of cores, at least 1: the default limit.
    static unsigned coreCount();

    explicit WorkerPool(unsigned maxThreads = coreCount());
    // Drops the jobs no thread has begun and waits for those that run.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `job`. When no thread can be had at all, it runs here and now.
    void submit(Job job);
    // Waits until every job submitted so far has run.
    void wait();
    // The threads started so far.
    std::size_t threadCount() const;

private:
    void work();

    const unsigned maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable jobCame_;  // or the pool ends
    std::condition_variable allDone_;
    std::deque<Job> queue_;
    std::size_t running_ = 0;  // jobs taken from the queue and not yet done
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace trelvo
