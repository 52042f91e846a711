// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "settings/settings.h"
#include "ui/device_tab/device_tab.h"
#include "ui/graph_panels/workspace.h"

namespace trelvo {

// A window's size in screen coordinates.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The window's size at start: the size `remembered` from the last run when it is known,
// otherwise 1280 x 720 times the screen's `contentScale`; either way no more than 90 % of the
// monitor's `workArea` on each side (where that is known).
WindowSize initialWindowSize(WindowSize remembered, float contentScale, WindowSize workArea);

// Puts the remembered choices into effect: where the folder dialog opens, and in `workspace`
// the check mark of «Общая ось времени» and the requirements file that the ride tables judge
// by (read here, once).
void applySettings(const Settings& settings, DeviceTabState& deviceTab, Workspace& workspace);

// Writes `requirementsFile` into the settings file at `path` at once, the other choices as the
// file has them; a failure is one line on `warnings`.
void rememberRequirementsFile(const std::filesystem::path& path,
                              const std::string& requirementsFile, std::ostream& warnings);

// `settings` with the choices as they stand at the end of a run: the last folder chosen, the
// check mark and the requirements file of `workspace`, and the window's size (when `window` is
// known).
Settings settingsToRemember(Settings settings, const DeviceTabState& deviceTab,
                            const Workspace& workspace, WindowSize window);

}  // namespace trelvo
