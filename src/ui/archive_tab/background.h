// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace trelvo {

// One piece of work run on a thread of its own, so that the frames never wait for it (a read
// of the archive, a program). Its result is taken once, by the first frame after it is done.
// Destroying it waits for work still running.
template <typename T>
class Background {
public:
    // Starts `work`; a result not taken yet of work started before is dropped.
    void start(std::function<T()> work) {
        result_ = std::async(std::launch::async, std::move(work));
    }
    bool running() const { return result_.valid(); }
    // The result, once, when the work is done; empty while it runs or when none was started.
    std::optional<T> take() {
        if (!result_.valid() ||
            result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return std::nullopt;
        }
        return result_.get();
    }
    // Waits for the work and takes its result: for tests and for the end of the run.
    std::optional<T> wait() {
        if (!result_.valid()) return std::nullopt;
        return result_.get();
    }

private:
    std::future<T> result_;
};

}  // namespace trelvo
