// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvo::platform {

// Shows the desktop's modal open dialog titled `title`, listing the files that match
// `pattern` (e.g. "*.toml") under the filter name `filterName`, opened in the folder of
// `startFile` when there is one (else in the working folder), and waits until the user closes
// it. Returns the chosen file's absolute path, or "" when the user cancels or the desktop's
// toolkit cannot start.
std::string chooseOpenFile(const std::string& title, const std::string& filterName,
                           const std::string& pattern, const std::string& startFile = {});

}  // namespace trelvo::platform
