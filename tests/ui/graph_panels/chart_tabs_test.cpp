// SPDX-License-Identifier: GPL-3.0-or-later
// The tab bar of charts: plots linked along x, within a recording and across recordings, and
// the mouse tracker in the lines' units.
#include "ui/graph_panels/graph_panel_fixture.h"

#include <algorithm>
#include <cmath>

#include "sample_recordings/recording.h"
#include "series/plot_tabs.h"
#include "series/vibration_series.h"
#include "support/temp_dir.h"

namespace trelvo::test {
namespace {

// Names the test suite; everything comes from ChartPanel.
struct Charts : ChartPanel {};

TEST_F(Charts, TheFourPlotsShareTheirXRangeAndAnAxisSwitchRefitsThemAll) {
    list.push_back(makeRecording(400));  // 5 .. 1990 ms, heights 100.1 .. 139.8 m
    frame();
    frame();
    EXPECT_EQ(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));
    const plot::Range values = plotOf(0, 0).view.y();
    // The full span is 1985 ms (5 to 1990), so a width under 1500 after the wheel proves a zoom.
    gui->mouseMove(plotOf(0, 0).plotArea.GetCenter());
    gui->mouseWheel(3.0f);
    frame();
    const plot::Range zoomed = plotOf(0, 0).view.x();
    ASSERT_LT(zoomed.size(), 1500.0);

    showTab(0, 3);
    // Tabs share the x range within a recording, so the tab shown later opens on the zoomed
    // stretch.
    EXPECT_EQ(plotOf(0, 3).view.x(), zoomed) << "the same stretch in «Звук»";
    EXPECT_NE(plotOf(0, 3).view.y(), values) << "its own values fitted";

    // Switching to height changes the x unit; every tab must be refitted to 100.1..139.8 m, not
    // kept in milliseconds.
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
    // The context menu at x = 500 ms resets both x and y to the fitted ranges.
    menu(0, 0, 500.0, "Показать всё");
    EXPECT_EQ(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));
    EXPECT_EQ(plotOf(0, 0).view.y(), values);
}

TEST_F(Charts, TheSharedTimeAxisLinksRecordingsShownByTime) {
    for (int i = 0; i < 3; ++i) list.push_back(makeRecording(400));
    // Only recordings shown by time join the shared axis; the third, shown by height, keeps its
    // own x.
    list[2].byHeight = true;
    workspace.sharedTimeAxis = true;
    frame();
    frame();
    gui->mouseMove(plotOf(1, 0).plotArea.GetCenter());
    // Zooming the second recording with the shared axis on moves the first one too.
    gui->mouseWheel(3.0f);
    frame();
    frame();
    const plot::Range zoomed = plotOf(1, 0).view.x();
    ASSERT_LT(zoomed.size(), 1500.0);
    EXPECT_EQ(plotOf(0, 0).view.x(), zoomed);
    EXPECT_NE(plotOf(2, 0).view.x(), zoomed) << "shown by height";

    // With the link off, zooming out the first recording leaves the second at its zoomed range.
    workspace.sharedTimeAxis = false;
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
    // Places the mouse at x = 1000 ms, vertically centred, so the tracker reports each line there.
    gui->mouseMove(ImVec2(pixelOf(0, 0, 1000.0), p.plotArea.GetCenter().y));
    frame();
    frame();
    const std::vector<plot::TrackedValue>& tracked = plotOf(0, 0).tracked;
    ASSERT_EQ(tracked.size(), 5u);
    // The accelerations in m/s², the two speeds among them in m/s; numbers without exponent.
    const char* units[] = {"м/с²", "м/с²", "м/с²", "м/с", "м/с"};
    for (std::size_t i = 0; i < tracked.size(); ++i) {
        const plot::TrackedValue& v = tracked[i];
        // Each line's entry is its label, value, unit and time in ms, and must appear exactly
        // once.
        const std::string text = v.label + ": " + plot::formatNumber(v.y) + " " + units[i] + " (" +
                                 plot::formatNumber(v.x) + " мс)";
        EXPECT_EQ(count(text), 1u) << text;
    }
    EXPECT_EQ(count("м/c^2 ("), 0u) << "not in the value axis's format";
}

TEST_F(Charts, ClosingARecordingLeavesTheOthersViewsHiddenLinesAndMarkersAsTheyWere) {
    for (int i = 0; i < 3; ++i) list.push_back(makeRecording(400));
    frame();
    frame();
    // Each zoomed its own way; the second with a line hidden and marker A set.
    for (int r = 0; r < 3; ++r) {
        const ImRect area = plotOf(r, 0).plotArea;
        // Different mouse positions and wheel amounts give each recording its own view.
        gui->mouseMove(ImVec2(area.Min.x + 100.0f * static_cast<float>(r + 1), area.Min.y + 40));
        frame();
        gui->mouseWheel(static_cast<float>(r + 1));
        frame();
    }
    // Hides the second recording's third line by clicking its legend entry.
    const plot::LegendEntry hidden = plotOf(1, 0).legend[2];
    gui->click(hidden.rect.GetCenter(), [this] { draw(); });
    menu(1, 0, 700.0, "Маркер A");
    frame();
    ASSERT_TRUE(plotOf(1, 0).view.isHidden(hidden.line));
    const plot::Range x[] = {plotOf(1, 0).view.x(), plotOf(2, 0).view.x()};
    const plot::Range y[] = {plotOf(1, 0).view.y(), plotOf(2, 0).view.y()};
    // The y ranges must differ so the later checks can tell whether views moved between
    // recordings.
    ASSERT_NE(y[0], plotOf(0, 0).view.y());
    ASSERT_NE(y[0], y[1]);
    const double marker = cache.panelFor(1).measure.markers[0];
    ASSERT_NEAR(marker, 700.0, 5.0);
    // Taken before the close so the removed recording's plot can be looked up afterwards.
    const ImGuiID closed = plotId(0, 0);

    press(0, "Закрыть график");
    frame();
    frame();
    ASSERT_EQ(list.size(), 2u);
    for (int r = 0; r < 2; ++r) {
        // After the first recording closes, index r holds what was recording r + 1, so x[r] and
        // y[r] must follow it.
        EXPECT_EQ(plotOf(r, 0).view.x(), x[r]) << r;
        EXPECT_EQ(plotOf(r, 0).view.y(), y[r]) << r;
    }
    EXPECT_TRUE(plotOf(0, 0).view.isHidden(hidden.line));
    // The hidden line and marker A moved with their recording; the one now at index 1 has neither,
    // and NaN means the marker is unset.
    EXPECT_FALSE(plotOf(1, 0).view.isHidden(hidden.line));
    EXPECT_EQ(cache.panelFor(0).measure.markers[0], marker);
    EXPECT_TRUE(std::isnan(cache.panelFor(1).measure.markers[0]));
    EXPECT_EQ(plot::FindPlot(closed), nullptr) << "what the closed one's plot kept is gone";
}

// The sample recording's cab rides up and down: the Z acceleration's plateau while it speeds
// up is the largest value of the acceleration plot.
struct Fits : ChartPanel {
    // Holds the generated recordings for the test's duration.
    TempDir dir;

    // Every visible point of the plot of `tab` lies within its y range.
    void expectAllPointsShown(int tab, const char* step) {
        const plot::PlotState& p = plotOf(0, tab);
        // The vibration tab has its own spec and series; the other tabs index plotTabs and
        // buildSeries.
        const PlotTabSpec& chart =
            tab == kVibration ? vibrationTab() : plotTabs()[static_cast<std::size_t>(tab)];
        const SeriesSet set = buildSeries(list[0]);
        const VibrationSeries vibration = buildVibrationSeries(list[0], false);
        for (const PlotLineSpec& line : chart.lines) {
            const auto s = static_cast<std::size_t>(line.series);
            const PlotSeries& series = tab == kVibration ? vibration[s] : set[s];
            ASSERT_GT(series.size(), 0) << line.label;
            float top = -INFINITY;
            float bottom = INFINITY;
            for (const SeriesPoint& point : series.points) {
                // Non-finite points are skipped because they are not drawn and need not fit the
                // range.
                if (!std::isfinite(point.value)) continue;
                top = std::max(top, point.value);
                bottom = std::min(bottom, point.value);
            }
            EXPECT_LE(p.view.y().min, bottom) << step << ", " << kTabs[tab] << ", " << line.label;
            EXPECT_GE(p.view.y().max, top) << step << ", " << kTabs[tab] << ", " << line.label;
        }
    }
};

TEST_F(Fits, AFitShowsEveryPointOfEveryVisibleLine) {
    const std::string dat = (dir.path() / "LIFT0002.DAT").string();
    std::string error;
    ASSERT_TRUE(samples::writeRecording(dat, 2, 0, error)) << error;
    // Another recording before it, zoomed into and closed: nothing of its views is left.
    const std::string other = (dir.path() / "LIFT0007.DAT").string();
    ASSERT_TRUE(samples::writeRecording(other, 7, 0, error)) << error;
    // The other recording is loaded first, then closed, so the one under test ends at index 0
    // after the close.
    list.push_back(loadRecording(other));
    list.push_back(loadRecording(dat));
    frame();
    frame();
    for (int tab = 0; tab < 5; ++tab) {
        showTab(0, tab);
        showTab(1, tab);
        gui->mouseMove(
            ImVec2(plotOf(0, tab).plotArea.Min.x + 100, plotOf(0, tab).plotArea.Min.y + 100));
        frame();
        gui->mouseWheel(3.0f);
        frame();
    }
    showTab(0, 0);
    showTab(1, 0);
    press(0, "Закрыть график");
    frame();
    {
        const SeriesSet set = buildSeries(list[0]);
        float top = -INFINITY;
        int topLine = -1;
        for (const PlotLineSpec& line : plotTabs()[0].lines) {
            for (const SeriesPoint& point : set[static_cast<std::size_t>(line.series)].points) {
                if (point.value > top) {
                    top = point.value;
                    topLine = line.series;
                }
            }
        }
        ASSERT_EQ(topLine, series::filteredAccelZ) << "the Z plateau is the maximum";
        ASSERT_GT(top, 10.0f);
    }
    // Each tab is checked three times: as opened, after a y zoom and a double click near the
    // bottom edge, and after a zoom and the menu's show-all.
    for (int tab = 0; tab < 5; ++tab) {
        showTab(0, tab);
        expectAllPointsShown(tab, "opened");
        const ImRect area = plotOf(0, tab).plotArea;
        gui->mouseMove(area.GetCenter());
        frame();
        const plot::Range fitted = plotOf(0, tab).view.y();
        gui->mouseWheel(4.0f);
        frame();
        ASSERT_NE(plotOf(0, tab).view.y(), fitted) << kTabs[tab];
        // Long enough after the last tab's double click for this one not to count as a third.
        for (int i = 0; i < 20; ++i) frame();
        gui->doubleClick(ImVec2(area.GetCenter().x, area.Max.y - 20), [this] { draw(); });
        frame();
        expectAllPointsShown(tab, "double click");
        gui->mouseMove(area.GetCenter());
        frame();
        gui->mouseWheel(4.0f);
        frame();
        menu(0, tab, plotOf(0, tab).view.x().min + plotOf(0, tab).view.x().size() / 2,
             "Показать всё");
        expectAllPointsShown(tab, "«Показать всё»");
    }
}

}  // namespace
}  // namespace trelvo::test
