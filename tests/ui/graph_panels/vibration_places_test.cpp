// SPDX-License-Identifier: GPL-3.0-or-later
// From a figure to its place: a vibration figure of the ride table or a guide-rail joint,
// clicked, shows where it happens in the tab «Вибрация».
#include <cmath>
#include <cstring>
#include <string>

#include "analysis/joints.h"
#include "analysis/ride_table.h"
#include "analysis/trips.h"
#include "series/vibration_series.h"
#include "ui/graph_panels/graph_panel_fixture.h"

namespace trelvo::test {
namespace {

using analysis::test::Trip;

// A loaded recording of `in`'s samples: its time, height, station speed and accelerations.
DataSet recordingOf(const analysis::RideInput& in) {
    DataSet d;
    d.decodedSamples.resize(in.time.size());
    for (std::size_t i = 0; i < in.time.size(); ++i) {
        Sample& s = d.decodedSamples[i];
        s[Sample::time] = in.time[i];
        s[Sample::height] = in.height[i];
        s[Sample::stationSpeed] = in.stationSpeed[i];
        s[Sample::accelX] = in.accelX[i];
        s[Sample::accelZ] = in.accelZ[i];
        s[Sample::accelY] = in.accelY[i];
    }
    d.motionSamples = d.decodedSamples;
    d.filePath = "/recordings/SHAFT.DAT";
    d.fileName = "SHAFT.DAT";
    return d;
}

// Four trips between 3 m and 21 m, each knocked sideways on X at 7.25 m and 13.75 m: two
// joints, and every ride has all four vibration figures.
DataSet knockedShaft() {
    const std::vector<double> knocks = {7.25, 13.75};
    return recordingOf(analysis::test::shaft({{3, +1, 18, knocks, {}},
                                              {21, -1, 18, knocks, {}},
                                              {3, +1, 18, knocks, {}},
                                              {21, -1, 18, knocks, {}}}));
}

struct VibrationPlaces : ChartPanel {
    void SetUp() override { start(ImVec2(4000, 2400)); }  // wide enough for every column

    void openRides(int recording = 0) {
        gui->activate(itemId("Test", {idAt(recording), "Качество поездок"}));
        frame();
        cache.waitForRides();
        frame();
        frame();  // a new table measures its columns in its first frame
    }
    // The column of the ride table headed `header`; columns of the panel's own (the
    // comparison's check boxes) may lead the figures.
    static const ImGuiTableColumn& columnNamed(const ImGuiTable& table, const char* header) {
        int n = 0;
        while (n + 1 < table.ColumnsCount &&
               std::strcmp(ImGui::TableGetColumnName(&table, n), header) != 0) {
            ++n;
        }
        EXPECT_STREQ(ImGui::TableGetColumnName(&table, n), header);
        return table.Columns[n];
    }
    // Clicks the cell of ride `row` in column `column` of the ride table of recording 0, as
    // the mouse does: the row's number in its column tells its height.
    void clickCell(int row, std::size_t column) {
        const ImGuiTable* table = ImGui::TableFindByID(itemId("Test", {idAt(0), "rides"}));
        ASSERT_NE(table, nullptr);
        const ImGuiTableColumn& first = columnNamed(*table, analysis::rideColumns()[0].header);
        const Drawn drawn = drawnGlyphs(*table->InnerWindow->DrawList);
        const std::u32string number = glyphsOf(std::to_string(row + 1));
        float y = -1;
        for (std::size_t at = drawn.glyphs.find(number); at != std::u32string::npos && y < 0;
             at = drawn.glyphs.find(number, at + 1)) {
            const ImVec2 c = drawn.centres[at];
            if (c.x >= first.MinX && c.x < first.MaxX) y = c.y;
        }
        ASSERT_GE(y, 0.0f) << "row " << row << " is not shown";
        const ImGuiTableColumn& cell = columnNamed(*table, analysis::rideColumns()[column].header);
        gui->click(ImVec2((cell.MinX + cell.MaxX) / 2, y), [this] { draw(); });
        settle();
    }
    // The tab bar brings a tab to the front a frame after it is asked to, and a new table of
    // figures measures its columns in its first frame.
    void settle() {
        for (int i = 0; i < 3; ++i) frame();
    }
    ImGuiID selectedTab() {
        const ImGuiTabBar* bar = GImGui->TabBars.GetByKey(itemId("Test", {idAt(0), "Tabs"}));
        return bar != nullptr ? bar->SelectedTabId : 0;
    }
    ImGuiID tabId(int tab) { return itemId("Test", {idAt(0), "Tabs", kTabs[tab]}); }
    const PanelState& state() { return cache.panelFor(0); }
};

TEST_F(VibrationPlaces, AVibrationFigureClickedShowsTheHalfCycleThatGaveIt) {
    list.push_back(knockedShaft());
    frame();
    openRides();
    const RideTable* table = cache.ridesFor(list, 0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->analysis.rides.size(), 4u);
    const DataSet& d = list[0];

    struct Case {
        const char* column;
        const char* line;
        int ride;
        bool byHeight;
    };
    const Case cases[] = {{"x_pp_max", "Вибрация X", 0, false},
                          {"y_pp_max", "Вибрация Y", 1, false},
                          {"z_pp_max", "Вибрация Z", 2, false},
                          {"z_nc_pp_max", "Вибрация Z", 3, false},
                          {"x_pp_max", "Вибрация X", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " of ride " + std::to_string(c.ride + 1) +
                     (c.byHeight ? " by height" : " by time"));
        if (list[0].byHeight != c.byHeight) {
            press(0, c.byHeight ? "Данные по ВЫСОТЕ" : "Данные по ВРЕМЕНИ");
            frame();
        }
        showTab(0, 0);

        const analysis::RideFigure& figure = *analysis::findRideFigure(c.column);
        const std::size_t column =
            static_cast<std::size_t>(&figure - analysis::rideColumns().data());
        const analysis::Ride& ride = table->analysis.rides[static_cast<std::size_t>(c.ride)];
        const std::string cell = analysis::rideCellText(figure, ride);
        ASSERT_NE(cell, "—");
        clickCell(c.ride, column);

        // The tab in front, through the ISO filter, the markers on the crossing pair.
        EXPECT_EQ(selectedTab(), tabId(kVibration));
        EXPECT_TRUE(state().vibration.isoFilter);
        const analysis::SampleSpan at = figurePlace(figure, ride)->samples;
        EXPECT_EQ(state().measure.markers[0], seriesPosition(d, at.first));
        EXPECT_EQ(state().measure.markers[1], seriesPosition(d, at.last));
        const double margin = c.byHeight ? 1.0 : 2000.0;
        const double low = std::fmin(state().measure.markers[0], state().measure.markers[1]);
        const double high = std::fmax(state().measure.markers[0], state().measure.markers[1]);
        const plot::Range x = plotOf(0, kVibration).view.x();
        EXPECT_NEAR(x.min, low - margin, 1e-3);
        EXPECT_NEAR(x.max, high + margin, 1e-3);

        // The figures under the plot: that line's «Размах» is the figure clicked.
        if (c.byHeight) {
            continue;  // by height, heights between the markers are passed on other rides too
        }
        const LineFigures* figures = nullptr;
        for (const LineFigures& f : state().measure.figures) {
            if (std::string(f.label) == c.line) figures = &f;
        }
        ASSERT_NE(figures, nullptr);
        const double range = figures->stats.peakToPeak();
        EXPECT_EQ(analysis::pointDecimal(range, figure.decimals), cell);
        EXPECT_NEAR(range, *figure.value(ride), 1e-3);
        EXPECT_GE(count("Размах"), 1u);
    }
}

TEST_F(VibrationPlaces, TheJointsAreListedUnderTheTableAndAClickShowsOneByHeight) {
    list.push_back(knockedShaft());
    frame();
    openRides();
    const RideTable* table = cache.ridesFor(list, 0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->joints.size(), 2u);
    EXPECT_EQ(count("Стыки направляющих:"), 1u);
    for (const analysis::Joint& joint : table->joints) {
        EXPECT_EQ(count(analysis::jointText(joint)), 1u) << analysis::jointText(joint);
    }
    EXPECT_FALSE(list[0].byHeight);

    const analysis::Joint& second = table->joints[1];
    EXPECT_EQ(second.axis, 'X');
    EXPECT_NEAR(second.height, 13.75, 0.5);
    gui->activate(itemId("Test", {idAt(0), "joints", 1, analysis::jointText(second).c_str()}));
    settle();
    EXPECT_TRUE(list[0].byHeight);
    EXPECT_EQ(count("Данные по ВРЕМЕНИ"), 1u);
    EXPECT_TRUE(state().vibration.isoFilter);
    EXPECT_EQ(selectedTab(), tabId(kVibration));
    const plot::Range x = plotOf(0, kVibration).view.x();
    EXPECT_NEAR(x.min, second.height - 2.0, 1e-3);
    EXPECT_NEAR(x.max, second.height + 2.0, 1e-3);
    EXPECT_EQ(cache.vibrationFor(list, 0, true)[vibration_line::x].points[0].position,
              list[0].decodedSamples[1][Sample::height])
        << "the lines by height";

    // A shaft without knocks has none.
    const std::vector<double> none;
    list.push_back(
        recordingOf(analysis::test::shaft({{3, +1, 18, none, none}, {21, -1, 18, none, none}})));
    frame();
    openRides(1);
    EXPECT_EQ(count("Стыки направляющих: не найдены"), 1u);
}

}  // namespace
}  // namespace trelvo::test
