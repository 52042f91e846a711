// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <thread>

namespace trelvo::test {

// How many threads this process has now: the entries of /proc/self/task. A sanitizer may
// start a thread of its own along with the first thread the process starts; a test that
// counts starts and joins one thread first (settleThreads).
inline std::size_t threadsOfThisProcess() {
    std::size_t threads = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++threads;
    }
    return threads;
}

inline void settleThreads() {
    std::thread([] {}).join();
}

}  // namespace trelvo::test
