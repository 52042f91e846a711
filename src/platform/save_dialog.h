// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvo::platform {

// Shows the desktop's modal save dialog titled `title`, opened on the working folder with
// `suggestedName` filled in, asking before it lets the user pick an existing file, and waits
// until the user closes it. Returns the chosen file's absolute path, or "" when the user
// cancels or the desktop's toolkit cannot start.
std::string chooseSaveFile(const std::string& title, const std::string& suggestedName);

}  // namespace trelvo::platform
