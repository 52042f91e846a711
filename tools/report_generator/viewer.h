// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvo::reportgen {

// True when a graphical desktop session is there to show a document (an X11 or Wayland
// display is named in the environment).
bool desktopAvailable();

// Hands the file at `path` to the desktop's default viewer through `xdg-open`, started
// directly (no shell) with the file's absolute path as its only argument. Waits a moment
// for a quick failure but not for the viewer. Returns what went wrong, or an empty string.
std::string openInViewer(const std::string& path);

}  // namespace trelvo::reportgen
