// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/start_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace trelvo::platform {

namespace {

// What the ended program's status says went wrong, or an empty string for a clean exit.
std::string endProblem(const std::string& program, int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status) == 0
                   ? std::string()
                   : program + " failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    return program + " ended abnormally";
}

// Reaps `pid` on a thread of its own once it ends. Without a thread for that, the program is
// left to be reaped when this process ends.
void reapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
}

}  // namespace

std::string startProgram(const std::vector<std::string>& argv, std::chrono::milliseconds watch) {
    if (argv.empty()) return "no program to start";
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& a : copies) pointers.push_back(a.data());
    pointers.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ);
    if (rc != 0) return "cannot start " + argv[0] + ": " + std::strerror(rc);

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + watch;
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return endProblem(argv[0], status);
        if (done < 0 && errno != EINTR) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reapInBackground(pid);
    return {};
}

}  // namespace trelvo::platform
