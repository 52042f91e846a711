// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/graph_panel_fixture.h"

#include <cmath>

namespace trelvo::test {
namespace {

struct Measuring : ChartPanel {};

TEST_F(Measuring, MarkersFromTheMenuGiveTheFiguresBetweenThem) {
    list.push_back(makeRecording(40));  // sample i at i * 5 ms
    frame();
    frame();
    menu(0, 0, 49.0, "Маркер A");  // nearest sample 10 (50 ms)
    EXPECT_EQ(count("Среднее"), 0u) << "no table with one marker";
    menu(0, 0, 101.0, "Маркер B");  // nearest 20 (100 ms); samples 10 to 20 between them
    const PanelState& state = cache.panelFor(0);
    EXPECT_NEAR(state.measure.markers[0], 49.0, 0.5);
    EXPECT_NEAR(state.measure.markers[1], 101.0, 0.5);
    ASSERT_EQ(state.measure.figures.size(), 5u) << "every line of the plot";
    EXPECT_EQ(count("Среднее"), 1u);
    EXPECT_EQ(count("Маркер"), 0u) << "the menu has closed";

    // Ускорение X: field F of sample i holds F * 1000 + i + 0.25.
    const double c = static_cast<int>(Sample::filteredAccelX) * 1000.0 + 0.25;
    const LineFigures& x = state.measure.figures[0];
    EXPECT_STREQ(x.label, "Ускорение X");
    EXPECT_STREQ(x.unit, "м/с²");
    EXPECT_STREQ(state.measure.figures[3].unit, "м/с") << "the computed speed";
    EXPECT_EQ(x.stats.atA, c + 10);
    EXPECT_EQ(x.stats.atB, c + 20);
    EXPECT_EQ(x.stats.difference(), 10.0);
    EXPECT_EQ(x.stats.count, 11);
    EXPECT_EQ(x.stats.min, c + 10);
    EXPECT_EQ(x.stats.max, c + 20);
    EXPECT_DOUBLE_EQ(x.stats.mean, c + 15);
    EXPECT_DOUBLE_EQ(x.stats.rms, std::sqrt((c + 15) * (c + 15) + 10.0));  // variance 10
    EXPECT_EQ(x.stats.peakToPeak(), 10.0);
    EXPECT_EQ(count(plot::formatNumber(x.stats.rms)), 1u) << "the cell of its RMS";

    const int computed = state.measure.figuresComputed;
    frame();
    frame();
    EXPECT_EQ(state.measure.figuresComputed, computed) << "steady frames keep the figures";

    // Hiding a line from the legend leaves it out of the table.
    gui->click(plotOf(0, 0).legend[0].rect.GetCenter(), [this] { draw(); });
    frame();
    ASSERT_EQ(state.measure.figures.size(), 4u);
    EXPECT_STREQ(state.measure.figures[0].label, "Ускорение Z");

    // Dragging marker B to 151 ms takes samples 10 to 30; the other tabs show the markers.
    const float y = plotOf(0, 0).plotArea.GetCenter().y;
    gui->drag(ImVec2(pixelOf(0, 0, state.measure.markers[1]), y), ImVec2(pixelOf(0, 0, 151.0), y),
              [this] { draw(); });
    EXPECT_NEAR(state.measure.markers[1], 151.0, 0.5);
    EXPECT_EQ(state.measure.figures[0].stats.count, 21);
    EXPECT_GT(state.measure.figuresComputed, computed);
    showTab(0, 3);
    ASSERT_EQ(state.measure.figures.size(), 1u);
    EXPECT_STREQ(state.measure.figures[0].label, "Шум");
    EXPECT_EQ(state.measure.figures[0].stats.count, 21);
    frame();  // a new table measures its columns in its first frame
    EXPECT_EQ(count("Среднее"), 1u);

    menu(0, 3, 70.0, "Убрать маркеры");
    EXPECT_TRUE(std::isnan(state.measure.markers[0]));
    EXPECT_TRUE(std::isnan(state.measure.markers[1]));
    EXPECT_EQ(count("Среднее"), 0u);
}

}  // namespace
}  // namespace trelvo::test
