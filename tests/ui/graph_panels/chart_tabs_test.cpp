// SPDX-License-Identifier: GPL-3.0-or-later
// The tab bar of charts: plots linked along x, within a recording and across recordings, and
// the mouse tracker in the lines' units.
#include "ui/graph_panels/graph_panel_fixture.h"

namespace trelvo::test {
namespace {

struct Charts : ChartPanel {};

TEST_F(Charts, TheFourPlotsShareTheirXRangeAndAnAxisSwitchRefitsThemAll) {
    list.push_back(makeRecording(400));  // 5 .. 1990 ms, heights 100.1 .. 139.8 m
    frame();
    frame();
    EXPECT_EQ(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));
    const plot::Range values = plotOf(0, 0).view.y();
    gui->mouseMove(plotOf(0, 0).plotArea.GetCenter());
    gui->mouseWheel(3.0f);
    frame();
    const plot::Range zoomed = plotOf(0, 0).view.x();
    ASSERT_LT(zoomed.size(), 1500.0);

    showTab(0, 3);
    EXPECT_EQ(plotOf(0, 3).view.x(), zoomed) << "the same stretch in «Звук»";
    EXPECT_NE(plotOf(0, 3).view.y(), values) << "its own values fitted";

    press(0, "Данные по ВЫСОТЕ");
    frame();
    frame();
    const plot::Range heights = plotOf(0, 3).view.x();
    EXPECT_NEAR(heights.min, 100.1, 1e-3);
    EXPECT_NEAR(heights.max, 139.8, 1e-3);
    showTab(0, 0);
    EXPECT_EQ(plotOf(0, 0).view.x(), heights) << "refitted, not left at the old time range";
    EXPECT_EQ(plotOf(0, 0).view.y(), values) << "and its values fitted";

    press(0, "Данные по ВРЕМЕНИ");
    frame();
    frame();
    EXPECT_EQ(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));

    // The mouse moves first: after a keyboard press the GUI ignores a mouse that stands still.
    gui->mouseMove(ImVec2(plotOf(0, 0).plotArea.Min.x + 300, plotOf(0, 0).plotArea.Min.y + 100));
    frame();
    gui->mouseWheel(3.0f);
    frame();
    ASSERT_NE(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));
    menu(0, 0, 500.0, "Показать всё");
    EXPECT_EQ(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));
    EXPECT_EQ(plotOf(0, 0).view.y(), values);
}

TEST_F(Charts, TheSharedTimeAxisLinksRecordingsShownByTime) {
    for (int i = 0; i < 3; ++i) list.push_back(makeRecording(400));
    list[2].byHeight = true;
    sharedTimeAxisChecked = true;
    frame();
    frame();
    gui->mouseMove(plotOf(1, 0).plotArea.GetCenter());
    gui->mouseWheel(3.0f);
    frame();
    frame();
    const plot::Range zoomed = plotOf(1, 0).view.x();
    ASSERT_LT(zoomed.size(), 1500.0);
    EXPECT_EQ(plotOf(0, 0).view.x(), zoomed);
    EXPECT_NE(plotOf(2, 0).view.x(), zoomed) << "shown by height";

    sharedTimeAxisChecked = false;
    gui->mouseMove(plotOf(0, 0).plotArea.GetCenter());
    gui->mouseWheel(-1.0f);
    frame();
    frame();
    EXPECT_NE(plotOf(0, 0).view.x(), zoomed);
    EXPECT_EQ(plotOf(1, 0).view.x(), zoomed) << "apart again";
}

TEST_F(Charts, TheTrackerWritesEachLineInItsOwnUnit) {
    list.push_back(makeRecording(400));
    frame();
    frame();
    const plot::PlotState& p = plotOf(0, 0);
    gui->mouseMove(ImVec2(pixelOf(0, 0, 1000.0), p.plotArea.GetCenter().y));
    frame();
    frame();
    const std::vector<plot::TrackedValue>& tracked = plotOf(0, 0).tracked;
    ASSERT_EQ(tracked.size(), 5u);
    // The accelerations in m/s², the two speeds among them in m/s; numbers without exponent.
    const char* units[] = {"м/с²", "м/с²", "м/с²", "м/с", "м/с"};
    for (std::size_t i = 0; i < tracked.size(); ++i) {
        const plot::TrackedValue& v = tracked[i];
        const std::string text = v.label + ": " + plot::formatNumber(v.y) + " " + units[i] + " (" +
                                 plot::formatNumber(v.x) + " мс)";
        EXPECT_EQ(count(text), 1u) << text;
    }
    EXPECT_EQ(count("м/c^2 ("), 0u) << "not in the value axis's format";
}

}  // namespace
}  // namespace trelvo::test
