// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace trelvo {

// One piece of work run on a thread of its own, so that the frames never wait for it (a read
// of the archive, a program). Its result is taken once, by the first frame after it is done.
// Destroying it waits for work still running.
template <typename T>
class Background {
public:
    // Starts `work`. The result of work started before is dropped: work still running is
    // left to end on its own (a frame never waits for it), and is waited for only when this
    // is destroyed.
    void start(std::function<T()> work) {
        std::erase_if(left_, [](const std::future<T>& f) { return ready(f); });
        if (result_.valid() && !ready(result_)) {
            left_.push_back(std::move(result_));
        }
        result_ = std::async(std::launch::async, std::move(work));
    }
    bool running() const { return result_.valid(); }
    // The result, once, when the work is done; empty while it runs or when none was started.
    std::optional<T> take() {
        if (!result_.valid() || !ready(result_)) {
            return std::nullopt;
        }
        return result_.get();
    }

private:
    static bool ready(const std::future<T>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    std::future<T> result_;
    std::vector<std::future<T>> left_;  // dropped work still running
};

}  // namespace trelvo
