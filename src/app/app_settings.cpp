// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_settings.h"

#include "ui/graph_panels/chart_tabs.h"

namespace trelvo {

namespace {

// The window's size at content scale 1, where nothing was remembered.
constexpr WindowSize kDefaultSize{1280, 720};

}  // namespace

WindowSize initialWindowSize(WindowSize remembered) {
    return remembered.width > 0 && remembered.height > 0 ? remembered : kDefaultSize;
}

void applySettings(const Settings& settings, DeviceTabState& deviceTab) {
    sharedTimeAxisChecked = settings.sharedTimeAxis;
    deviceTab.dialogFolder = settings.lastFolder;
}

Settings settingsToRemember(Settings settings, const DeviceTabState& deviceTab, WindowSize window) {
    settings.lastFolder = deviceTab.dialogFolder;
    settings.sharedTimeAxis = sharedTimeAxisChecked;
    if (window.width > 0 && window.height > 0) {
        settings.windowWidth = window.width;
        settings.windowHeight = window.height;
    }
    return settings;
}

}  // namespace trelvo
