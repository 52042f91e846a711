// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_settings.h"

#include <gtest/gtest.h>

#include "ui/graph_panels/chart_tabs.h"

namespace trelvo {
namespace {

TEST(AppSettings, TheWindowOpensAtItsRememberedSizeOrAt1280By720) {
    EXPECT_EQ(initialWindowSize({}), (WindowSize{1280, 720}));
    EXPECT_EQ(initialWindowSize({1000, 600}), (WindowSize{1000, 600}));
    EXPECT_EQ(initialWindowSize({1000, 0}), (WindowSize{1280, 720})) << "half a size is none";
}

TEST(AppSettings, TheChoicesOfARunAreWhatTheNextRunStartsWith) {
    Settings remembered;
    remembered.lastFolder = "/home/u/rec";
    remembered.sharedTimeAxis = true;
    remembered.windowWidth = 1000;
    remembered.windowHeight = 600;
    DeviceTabState deviceTab;
    applySettings(remembered, deviceTab);
    EXPECT_TRUE(sharedTimeAxisChecked);
    EXPECT_EQ(deviceTab.dialogFolder, "/home/u/rec");

    // The user unticks the shared axis, chooses another folder and resizes the window.
    sharedTimeAxisChecked = false;
    useFolder(deviceTab, "/home/u/other");
    Settings next = settingsToRemember(remembered, deviceTab, {1100, 650});
    EXPECT_EQ(next.lastFolder, "/home/u/other");
    EXPECT_FALSE(next.sharedTimeAxis);
    EXPECT_EQ(next.windowWidth, 1100);
    EXPECT_EQ(next.windowHeight, 650);

    // A minimised window has no size to remember: the last one stays.
    next = settingsToRemember(next, deviceTab, {});
    EXPECT_EQ(next.windowWidth, 1100);
    EXPECT_EQ(next.windowHeight, 650);
}

}  // namespace
}  // namespace trelvo
