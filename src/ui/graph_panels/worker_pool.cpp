// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/worker_pool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace trelvo {

// hardware_concurrency gives 0 when the count is unknown; the floor of 1 keeps the pool able to
// run anything.
unsigned WorkerPool::coreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// A limit of 0 is raised to 1.
WorkerPool::WorkerPool(unsigned maxThreads) : maxThreads_(std::max(1u, maxThreads)) {}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so a waiting worker that wakes sees it; a worker checks it only
        // between jobs, so running jobs finish before the joins below return.
        ending_ = true;
        queue_.clear();
    }
    jobCame_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::submit(Job job) {
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(job));
    // Example: with 2 threads, 1 job running and 2 queued, 2 < 3, so a third thread starts if the
    // limit allows.
    if (threads_.size() < maxThreads_ && threads_.size() < running_ + queue_.size()) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Creation failed while other threads exist: the job stays queued for them.
            if (threads_.empty()) {
                // No thread to be had: the job runs on the caller's.
                Job here = std::move(queue_.back());
                queue_.pop_back();
                // Unlocked first, so the job itself may call submit without deadlocking on the
                // mutex.
                lock.unlock();
                here();
                return;
            }
        }
    }
    // Notifying after unlocking spares the woken worker from blocking on the mutex still held
    // here.
    lock.unlock();
    jobCame_.notify_one();
}

void WorkerPool::wait() {
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

std::size_t WorkerPool::threadCount() const {
    const std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        jobCame_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        if (ending_) {
            return;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        lock.unlock();
        job();
        job = nullptr;  // what it holds goes before the pool hears that it is done
        lock.lock();
        --running_;
        // Only the last job to finish with nothing queued wakes wait().
        if (queue_.empty() && running_ == 0) {
            allDone_.notify_all();
        }
    }
}

}  // namespace trelvo
