// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace trelvo::platform {

// Starts `argv[0]`, looked up on PATH, with the rest of `argv` as its arguments, directly: no
// shell sees them. Does not wait for the program to finish: for up to `watch` it is watched
// for a quick failure (an exit status other than 0, or an end by a signal), then it is left
// to run and reaped in the background once it ends. Returns what went wrong, for people, or
// an empty string.
std::string startProgram(const std::vector<std::string>& argv,
                         std::chrono::milliseconds watch = std::chrono::milliseconds(0));

}  // namespace trelvo::platform
