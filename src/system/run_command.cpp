// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/run_command.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace trelvo::platform {

void runCommand(const std::string& commandLine) {
    // std::system blocks until the command interpreter returns; its status is discarded.
    const int result = std::system(commandLine.c_str());
    static_cast<void>(result);
}

void runInBackground(const std::string& commandLine) {
    try {
        // std::thread copies commandLine into the thread, so the caller's string may be gone once
        // this returns; the detached thread is never joined.
        std::thread(runCommand, commandLine).detach();
    } catch (const std::system_error& error) {
        // std::thread throws std::system_error when no thread can be started.
        std::fprintf(stderr, "Could not start a thread to run \"%s\": %s\n", commandLine.c_str(),
                     error.what());
    }
}

}  // namespace trelvo::platform
