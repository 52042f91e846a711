// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_settings.h"

#include <algorithm>
#include <cmath>

#include "system/display_text.h"

namespace trelvo {

namespace {

// The window's size at content scale 1, where nothing was remembered.
constexpr WindowSize kDefaultSize{1280, 720};

}  // namespace

// A remembered size counts only when both sides are positive. Example: with nothing remembered and
// contentScale 1.5, the default becomes 1920 x 1080; a work area of 1920 x 1040 then caps it at
// 1728 x 936.
WindowSize initialWindowSize(WindowSize remembered, float contentScale, WindowSize workArea) {
    WindowSize size = remembered;
    if (size.width <= 0 || size.height <= 0) {
        // A zero or negative content scale is taken as 1, so the default size is never scaled to
        // nothing.
        const float scale = contentScale > 0.0f ? contentScale : 1.0f;
        size = {static_cast<int>(std::lround(static_cast<float>(kDefaultSize.width) * scale)),
                static_cast<int>(std::lround(static_cast<float>(kDefaultSize.height) * scale))};
    }
    // The 90 % bound is integer arithmetic and rounds down. A work area side of 0 means unknown
    // and leaves that side as it is. The cap applies to a remembered size as well.
    const auto limited = [](int side, int area) {
        return area > 0 ? std::min(side, area * 9 / 10) : side;
    };
    return {limited(size.width, workArea.width), limited(size.height, workArea.height)};
}

void applySettings(const Settings& settings, DeviceTabState& deviceTab, Workspace& workspace) {
    deviceTab.dialogFolder = settings.lastFolder;
    workspace.sharedTimeAxis = settings.sharedTimeAxis;
    workspace.requirementsFile = settings.requirementsFile;
    workspace.recordings.useRequirements(loadChosenRequirements(settings.requirementsFile));
}

void rememberRequirementsFile(const std::filesystem::path& path,
                              const std::string& requirementsFile, std::ostream& warnings) {
    if (path.empty()) {
        return;
    }
    // The file is read again first, so any other choices written since start-up are kept and only
    // the requirements entry changes.
    Settings settings = loadSettings(path, warnings);
    settings.requirementsFile = requirementsFile;
    std::string error;
    if (!saveSettings(path, settings, error)) {
        warnings << "trelvo: the settings cannot be saved to "
                 << platform::displayText(path.string()) << ": " << error << std::endl;
    }
}

Settings settingsToRemember(Settings settings, const DeviceTabState& deviceTab,
                            const Workspace& workspace, WindowSize window) {
    settings.lastFolder = deviceTab.dialogFolder;
    settings.sharedTimeAxis = workspace.sharedTimeAxis;
    settings.requirementsFile = workspace.requirementsFile;
    // A minimised window is reported as 0 x 0, so the size already held in `settings` is kept.
    if (window.width > 0 && window.height > 0) {
        settings.windowWidth = window.width;
        settings.windowHeight = window.height;
    }
    return settings;
}

}  // namespace trelvo
