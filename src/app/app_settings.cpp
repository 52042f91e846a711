// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_settings.h"

#include <algorithm>
#include <cmath>

#include "ui/graph_panels/chart_tabs.h"

namespace trelvo {

namespace {

// The window's size at content scale 1, where nothing was remembered.
constexpr WindowSize kDefaultSize{1280, 720};

}  // namespace

WindowSize initialWindowSize(WindowSize remembered, float contentScale, WindowSize workArea) {
    WindowSize size = remembered;
    if (size.width <= 0 || size.height <= 0) {
        const float scale = contentScale > 0.0f ? contentScale : 1.0f;
        size = {static_cast<int>(std::lround(static_cast<float>(kDefaultSize.width) * scale)),
                static_cast<int>(std::lround(static_cast<float>(kDefaultSize.height) * scale))};
    }
    const auto limited = [](int side, int area) {
        return area > 0 ? std::min(side, area * 9 / 10) : side;
    };
    return {limited(size.width, workArea.width), limited(size.height, workArea.height)};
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
