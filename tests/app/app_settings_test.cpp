// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/app_settings.h"

#include <gtest/gtest.h>

#include "ui/graph_panels/chart_tabs.h"

namespace trelvo {
namespace {

TEST(AppSettings, TheWindowOpensAtItsRememberedSizeOr1280By720ScaledWithin90PercentOfTheScreen) {
    struct Case {
        WindowSize remembered;
        float scale;
        WindowSize workArea;
        WindowSize size;
    };
    const Case cases[] = {
        {{}, 1.0f, {1920, 1080}, {1280, 720}},
        {{}, 1.5f, {3000, 2000}, {1920, 1080}},
        {{}, 2.0f, {1600, 900}, {1440, 810}},  // 2560 x 1440 would not fit
        {{}, 1.25f, {1366, 768}, {1229, 691}},
        {{}, 1.0f, {}, {1280, 720}},  // no monitor known
        {{}, 0.0f, {1920, 1080}, {1280, 720}},
        {{1000, 600}, 2.0f, {3000, 2000}, {1000, 600}},   // remembered, not scaled again
        {{2500, 1400}, 1.0f, {1920, 1080}, {1728, 972}},  // from a larger screen
        {{1000, 0}, 1.0f, {1920, 1080}, {1280, 720}},     // half a size is none
    };
    for (const Case& c : cases) {
        EXPECT_EQ(initialWindowSize(c.remembered, c.scale, c.workArea), c.size)
            << c.remembered.width << "x" << c.remembered.height << " at " << c.scale;
    }
}

TEST(AppSettings, TheChoicesOfARunAreWhatTheNextRunStartsWith) {
    Settings remembered;
    remembered.lastFolder = "/home/u/rec";
    remembered.sharedTimeAxis = true;
    remembered.windowWidth = 1000;
    remembered.windowHeight = 600;
    DeviceTabState deviceTab;
    DataSetList dataSets;
    Workspace workspace(dataSets);
    applySettings(remembered, deviceTab, workspace);
    EXPECT_TRUE(workspace.sharedTimeAxis);
    EXPECT_EQ(deviceTab.dialogFolder, "/home/u/rec");

    // The user unticks the shared axis, chooses another folder and resizes the window.
    workspace.sharedTimeAxis = false;
    useFolder(deviceTab, "/home/u/other");
    Settings next = settingsToRemember(remembered, deviceTab, workspace, {1100, 650});
    EXPECT_EQ(next.lastFolder, "/home/u/other");
    EXPECT_FALSE(next.sharedTimeAxis);
    EXPECT_EQ(next.windowWidth, 1100);
    EXPECT_EQ(next.windowHeight, 650);

    // A minimised window has no size to remember: the last one stays.
    next = settingsToRemember(next, deviceTab, workspace, {});
    EXPECT_EQ(next.windowWidth, 1100);
    EXPECT_EQ(next.windowHeight, 650);
}

}  // namespace
}  // namespace trelvo
