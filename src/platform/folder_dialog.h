// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvo::platform {

// Shows the desktop's modal folder dialog, titled "Выберите папку в котором храняться файлы
// .DAT", open in `startFolder` (where there is such a folder; else where the desktop opens
// it), and waits until the user closes it. Returns the chosen folder's absolute path in the
// platform's narrow path encoding, byte for byte; or "" when the user cancels or closes the
// dialog, when the chosen item has no file-system path, or when the desktop's toolkit cannot
// start.
std::string chooseFolder(const std::string& startFolder = {});

}  // namespace trelvo::platform
