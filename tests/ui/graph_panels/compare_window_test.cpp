// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of rides: the «Ср.» check boxes of the ride tables and the window
// «Сравнение поездок».
#include "ui/graph_panels/graph_panel_fixture.h"

#include <imgui_internal.h>

#include <cmath>
#include <string>

#include "analysis/figure_comparison.h"
#include "analysis/ride_table.h"

namespace trelvo::test {
namespace {

constexpr const char* kWindow = "Сравнение поездок";
constexpr const char* kCharts[] = {"Скорость", "Ускорение", "Вибрация X", "Вибрация Y",
                                   "Вибрация Z"};

// A recording named `name` of `rides` rides, up and down by turns: the station reports 1 m/s
// for 1.5 s every 3 s from sample 250 on, while the cab speeds up at 0.5 m/s² for 0.5 s,
// cruises and slows down alike; it rests at 1 g between them.
DataSet ridesRecording(const std::string& name, int rides) {
    DataSet d = makeRecording(static_cast<std::size_t>(300 * (rides + 1)));
    for (std::vector<Sample>* samples : {&d.decodedSamples, &d.motionSamples}) {
        for (std::size_t i = 0; i < samples->size(); ++i) {
            const std::size_t k = (i - 250) % 300;  // the sample of the ride's run
            const bool moving = i >= 250 && k < 150 && i < 250 + 300u * rides;
            const float up = (i - 250) / 300 % 2 == 0 ? 1.0f : -1.0f;
            const float a = !moving ? 0.0f : k < 50 ? 0.5f : k < 100 ? 0.0f : -0.5f;
            (*samples)[i][Sample::stationSpeed] = moving ? 1.0f : 0.0f;
            (*samples)[i][Sample::accelZ] = 9.81f + up * a;
        }
    }
    d.fileName = name;
    return d;
}

struct Compare : ChartPanel {
    const RideComparison& rides() { return cache.comparison().rides; }

    // Opens the ride table of each recording and waits for the rides.
    void openTables() {
        frame();
        for (std::size_t r = 0; r < list.size(); ++r) {
            gui->activate(itemId("Test", {idAt(static_cast<int>(r)), "Качество поездок"}));
            frame();
        }
        cache.waitForRides();
        frame();
        frame();  // a new table measures its columns in its first frame
    }
    // The centre of the check box of row `row` in the ride table of `recording`: in the
    // first column, level with the row's number.
    ImVec2 tickAt(int recording, int row) {
        ImGuiTable* table = ImGui::TableFindByID(itemId("Test", {idAt(recording), "rides"}));
        if (table == nullptr) {
            ADD_FAILURE() << "no ride table";
            return {};
        }
        const Drawn drawn = drawnGlyphs(*table->InnerWindow->DrawList);
        const ImGuiTableColumn& tick = table->Columns[0];
        const ImGuiTableColumn& number = table->Columns[1];
        for (std::size_t i = 0; i < drawn.glyphs.size(); ++i) {
            const ImVec2 c = drawn.centres[i];
            if (drawn.glyphs[i] == U'1' + static_cast<char32_t>(row) && c.x >= number.MinX &&
                c.x < number.MaxX) {
                return ImVec2((tick.MinX + tick.MaxX) / 2, c.y);
            }
        }
        ADD_FAILURE() << "no row " << row;
        return {};
    }
    void tick(int recording, int row) {
        gui->click(tickAt(recording, row), [this] { draw(); });
        frame();
    }
    bool windowShown() const {
        const ImGuiWindow* w = ImGui::FindWindowByName(kWindow);
        return w != nullptr && w->Active;
    }
    ImGuiID plotId(int chart) const {
        return itemId(kWindow, {"compare_tabs", kCharts[chart], kCharts[chart]});
    }
    const plot::PlotState& comparePlot(int chart) const {
        const plot::PlotState* found = plot::FindPlot(plotId(chart));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // Right-clicks the plot of `chart` at value `x` and picks `item` from its menu.
    void compareMenu(int chart, double x, const char* item) {
        const plot::PlotState& p = comparePlot(chart);
        const auto pixel = static_cast<float>(
            plot::AxisMap{p.view.x(), p.plotArea.Min.x, p.plotArea.Max.x}.toPixel(x));
        gui->click(
            ImVec2(pixel, p.plotArea.GetCenter().y), [this] { draw(); }, 1);
        char popup[32];
        std::snprintf(popup, sizeof popup, "##Popup_%08x",
                      itemId(kWindow, {"compare_tabs", kCharts[chart], "plot_menu"}));
        gui->activate(itemId(popup, {item}));
        frame();
        frame();
    }
};

TEST_F(Compare, TickingRidesOfTwoRecordingsOpensTheWindowAndAClosedRecordingTakesItsRides) {
    list.push_back(ridesRecording("A.DAT", 2));
    list.push_back(ridesRecording("B.DAT", 3));
    openTables();
    EXPECT_EQ(count("Ср."), 2u) << "a column of each ride table";
    EXPECT_FALSE(windowShown());

    tick(0, 0);
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(cache.panelFor(0).rides.selected, -1) << "the tick chooses no row";
    tick(1, 1);
    ASSERT_EQ(rides().rides().size(), 2u);
    EXPECT_EQ(rides().rides()[0].label, "A.DAT №1 вверх");
    EXPECT_EQ(rides().rides()[1].label, "B.DAT №2 вниз");
    EXPECT_EQ(count("A.DAT №1 вверх"), 2u) << "in the legend and atop its column";
    EXPECT_EQ(count("Разница"), 1u);
    // The table of figures: a row per figure with its unit, the rides' cells and their
    // difference.
    EXPECT_EQ(count("Показатель"), 1u);
    EXPECT_GE(count("Vмакс"), 2u) << "the row, besides the ride tables' headings";
    const analysis::Ride& a = rides().rides()[0].ride;
    const analysis::Ride& b = rides().rides()[1].ride;
    const std::vector<std::string>& cells = cache.comparison().window.cells;
    ASSERT_EQ(cells.size(), analysis::comparedFigures().size() * 5);
    for (std::size_t row = 0; row < analysis::comparedFigures().size(); ++row) {
        const analysis::RideFigure& figure = analysis::comparedFigures()[row];
        EXPECT_EQ(cells[row * 5 + 1], figure.unit);
        EXPECT_EQ(cells[row * 5 + 2], analysis::rideCellText(figure, a));
        EXPECT_EQ(cells[row * 5 + 3], analysis::rideCellText(figure, b));
        EXPECT_EQ(cells[row * 5 + 4], analysis::differenceCellText(figure, a, b));
    }
    EXPECT_EQ(cells[0], "Начало");
    EXPECT_EQ(cells[4], "1.50") << "B's ride 2 starts 300 samples (5 ms each) after A's 1";
    EXPECT_GE(count("1.50"), 1u);

    // Unticking one of two leaves the other, without a difference.
    tick(0, 0);
    ASSERT_EQ(rides().rides().size(), 1u);
    EXPECT_EQ(count("Разница"), 0u);

    // Closing the first recording takes its rides, and none of the second, which moves up.
    tick(0, 0);
    tick(1, 0);
    ASSERT_EQ(rides().rides().size(), 3u);
    press(0, "Закрыть график");
    frame();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(rides().rides().size(), 2u);
    for (const ComparedRide& r : rides().rides()) {
        EXPECT_EQ(r.key.recording, cache.recordingAt(0));
        EXPECT_EQ(r.label.substr(0, 5), "B.DAT");
    }
    EXPECT_TRUE(windowShown());
    frame();
    // B's table, now first, still shows its own two ticks, and no third one.
    const RideKey second{cache.recordingAt(0), 2};
    tick(0, 1);  // unticks ride 2 of B
    EXPECT_FALSE(rides().contains(second));
    EXPECT_EQ(rides().rides().size(), 1u);
    tick(0, 0);  // and ride 1, the last: the window closes
    EXPECT_TRUE(rides().empty());
    EXPECT_FALSE(windowShown());
}

TEST_F(Compare, ANinthRideIsRefusedAndClosingTheWindowUnticksEveryRide) {
    list.push_back(ridesRecording("A.DAT", 5));
    list.push_back(ridesRecording("B.DAT", 5));
    openTables();
    for (int r = 0; r < 5; ++r) tick(0, r);
    for (int r = 0; r < 3; ++r) tick(1, r);
    ASSERT_EQ(rides().rides().size(), 8u);
    EXPECT_EQ(count(kCompareFullText), 0u);

    tick(1, 3);
    EXPECT_EQ(rides().rides().size(), 8u) << "the ninth stays off";
    EXPECT_FALSE(rides().contains({cache.recordingAt(1), 4}));
    gui->mouseMove(tickAt(1, 3));
    frame();
    frame();
    EXPECT_EQ(count(kCompareFullText), 1u) << "the tooltip of the refused box";
    gui->mouseMove(tickAt(1, 2));  // a ticked box can be unticked
    frame();
    frame();
    EXPECT_EQ(count(kCompareFullText), 0u);
    tick(1, 2);
    EXPECT_EQ(rides().rides().size(), 7u);

    gui->activate(itemId(kWindow, {"#CLOSE"}));
    frame();
    frame();
    EXPECT_TRUE(rides().empty());
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(count("Разница"), 0u);
}

TEST_F(Compare, TheTabsOverlayTheRidesWithThePanelsMarkersSpectrumAndPictures) {
    list.push_back(ridesRecording("A.DAT", 2));
    std::vector<std::string> offered;
    chooser = [&](const std::string& name) {
        offered.push_back(name);
        return std::string("/pictures/compare.png");
    };
    openTables();
    tick(0, 0);
    tick(0, 1);
    ASSERT_EQ(rides().rides().size(), 2u);
    const ComparedRide& first = rides().rides()[0];
    frame();

    // By time: seconds from the start of motion, both rides' lines in the legend.
    const plot::PlotState& speed = comparePlot(0);
    EXPECT_EQ(speed.legend.size(), 2u);
    EXPECT_LE(speed.view.x().min, first.time.front() + 1e-3);
    EXPECT_GE(speed.view.x().max, first.time.back() - 1e-3);
    EXPECT_LT(speed.view.x().min, 0.0) << "the window starts before the motion";

    // The markers and their figures, one row per ride.
    compareMenu(0, 1.0, "Маркер A");
    compareMenu(0, 3.0, "Маркер B");
    const CompareWindowState& state = cache.comparison().window;
    ASSERT_EQ(state.measure.figures.size(), 2u);
    EXPECT_STREQ(state.measure.figures[0].label, "A.DAT №1 вверх");
    EXPECT_STREQ(state.measure.figures[0].unit, "м/с");
    EXPECT_NEAR(state.measure.markers[0], 1.0, 0.05);
    EXPECT_NEAR(state.measure.markers[1], 3.0, 0.05);
    const analysis::RangeStats expected = analysis::rangeStats(
        {first.time.data(), first.values[0].data(), static_cast<int>(first.time.size())},
        state.measure.markers[0], state.measure.markers[1]);
    EXPECT_EQ(state.measure.figures[0].stats.count, expected.count);
    EXPECT_EQ(state.measure.figures[0].stats.max, expected.max);
    const double span = state.measure.markers[1] - state.measure.markers[0];
    EXPECT_EQ(count("От A до B: " + plot::formatNumber(span) + " с"), 1u);
    compareMenu(0, 2.0, "Спектр между маркерами");
    EXPECT_TRUE(state.spectrum.open);
    EXPECT_EQ(count("Спектр - Сравнение - Скорость"), 1u);

    // A picture through the same menu item, named after the comparison.
    compareMenu(0, 2.0, "Сохранить как PNG…");
    EXPECT_EQ(offered, std::vector<std::string>{"Сравнение-Скорость.png"});
    std::vector<plot::PlotCapture> captures = plot::TakeCaptures();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].min.x, comparePlot(0).frame.Min.x);

    // By height: the heights the rides span; markers and spectrum, in seconds, go.
    gui->activate(itemId(kWindow, {"По высоте"}));
    frame();
    frame();
    EXPECT_TRUE(std::isnan(state.measure.markers[0]));
    EXPECT_FALSE(state.spectrum.open);
    const plot::Range heights = comparePlot(0).view.x();
    EXPECT_LE(heights.min, first.height.front() + 1e-3);
    EXPECT_GE(heights.max, first.height.back() - 1e-3);

    // Every tab overlays both rides.
    for (int chart = 1; chart < 5; ++chart) {
        gui->activate(itemId(kWindow, {"compare_tabs", kCharts[chart]}));
        frame();
        frame();
        EXPECT_EQ(comparePlot(chart).legend.size(), 2u) << kCharts[chart];
    }
}

}  // namespace
}  // namespace trelvo::test
