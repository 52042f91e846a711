// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/plot_tabs.h"

#include <gtest/gtest.h>

#include <string>

#include "series/compared_rides.h"
#include "series/plot_series.h"

namespace trelvo {
namespace {

// The graph panel and the report both walk this table: every chart must name its value axis
// and draw only series that a set has.
TEST(PlotTabs, EveryChartNamesItsValueAxisAndDrawsSeriesOfTheSet) {
    ASSERT_EQ(plotTabs().size(), 4u);
    for (const PlotTabSpec& chart : plotTabs()) {
        ASSERT_NE(chart.valueTitle, nullptr) << chart.plotTitle;
        ASSERT_NE(chart.valueUnit, nullptr) << chart.plotTitle;
        EXPECT_FALSE(chart.lines.empty()) << chart.plotTitle;
        for (const PlotLineSpec& line : chart.lines) {
            EXPECT_GE(line.series, 0) << line.label;
            EXPECT_LT(line.series, seriesCount) << line.label;
            EXPECT_NE(line.unit, nullptr) << line.label;
        }
    }
    EXPECT_EQ(valueAxisLabel(plotTabs()[3]), "Уровень звука, дБ");
    EXPECT_EQ(plotTabs()[0].lines[3].series, series::computedSpeed);
    EXPECT_STREQ(plotTabs()[0].lines[3].unit, "м/с") << "a speed among the accelerations";
    EXPECT_STREQ(plotTabs()[0].lines[0].unit, "м/с²");
    EXPECT_STREQ(plotTabs()[1].lines[2].unit, "°/с") << "the chart's unit";
}

// The units the panel adds are held once: the vibration tab's and the ride overlays' tick
// formats and lines follow their unit.
TEST(PlotTabs, TrelvosOwnFormatsAndLinesFollowTheChartsUnit) {
    EXPECT_STREQ(vibrationTab().yFormat, "%g mg");
    for (const PlotLineSpec& line : vibrationTab().lines) EXPECT_STREQ(line.unit, "mg");
    for (const OverlayChartSpec& chart : overlayCharts()) {
        EXPECT_EQ(chart.yFormat, std::string("%g ") + chart.unit) << chart.tabLabel;
    }
    EXPECT_STREQ(overlayCharts()[overlay_chart::acceleration].yFormat, "%g м/с²");
}

}  // namespace
}  // namespace trelvo
