// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvo::platform {

// Passes `commandLine` to the system's command interpreter (the C library's `system`), waits
// for it to return and ignores its result.
void runCommand(const std::string& commandLine);

// Runs runCommand on a copy of `commandLine` on a detached thread of its own and returns at
// once. When no thread can be started, one line on standard error says so and the command is
// not run.
void runInBackground(const std::string& commandLine);

}  // namespace trelvo::platform
