// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/chart_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "report_generator/key_figures.h"

namespace trelvo::reportgen {
namespace {

// NaN stands for an unusable value: in formatNumber it gives a dash, and in toPage it makes a gap.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The step, ends and decimals are expected exactly. For example, 0 to 9.7 gets step 2, giving
// ticks 0, 2, 4, 6, 8 and 10. In every case the ticks run from the scale's low end to its high
// end, with at most 13 of them.
TEST(NiceScale, CoversTheRangeWithRoundTicks) {
    const struct {
        double low, high;
        double step, scaleLow, scaleHigh;
        int decimals;
    } cases[] = {
        {0.0, 9.7, 2.0, 0.0, 10.0, 0},
        {-0.12, 0.11, 0.05, -0.15, 0.15, 2},
        {10.0, 119990.0, 20000.0, 0.0, 120000.0, 0},
        {8.7, 10.9, 0.5, 8.5, 11.0, 1},
        {5.0, 5.0, 0.2, 4.4, 5.6, 1},  // one value: a range around it
        {0.0, 0.0, 0.2, -0.6, 0.6, 1},
    };
    for (const auto& c : cases) {
        const AxisScale s = niceScale(c.low, c.high, 7);
        EXPECT_DOUBLE_EQ(s.step, c.step) << c.low << " " << c.high;
        EXPECT_NEAR(s.low, c.scaleLow, 1e-9) << c.low << " " << c.high;
        EXPECT_NEAR(s.high, c.scaleHigh, 1e-9) << c.low << " " << c.high;
        EXPECT_EQ(s.decimals, c.decimals) << c.low << " " << c.high;
        ASSERT_FALSE(s.ticks.empty());
        EXPECT_NEAR(s.ticks.front(), s.low, 1e-9);
        EXPECT_NEAR(s.ticks.back(), s.high, 1e-9);
        EXPECT_LE(s.ticks.size(), 13u);
    }
}

TEST(NiceScale, KeepsToTheEndsWhereNoRoundStepFits) {
    const AxisScale huge = niceScale(-1e308, 1e308, 7);  // the span is past the largest double
    // Only the two ends are left as ticks, since no step can be worked out for this span.
    EXPECT_EQ(huge.ticks, (std::vector<double>{-1e308, 1e308}));
    EXPECT_EQ(niceScale(0.0, 1e-20, 7).decimals, 12);  // labels stay short
}

// The minus is U+2212, and the decimal mark is a comma. Groups of three digits are set apart by
// U+202F for 119990 but not for 1234. A value that rounds to zero, such as −0.004 at 2 decimals,
// loses its sign.
TEST(FormatNumber, WritesNumbersTheRussianWay) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1.5, 1, "1,5"},
        {-2.0, 0, "\u22122"},
        {-0.004, 2, "0,00"},
        {0.125, 3, "0,125"},
        {1234.0, 0, "1234"},
        {119990.0, 0, "119\u202F990"},
        {-1234567.25, 2, "\u22121\u202F234\u202F567,25"},
        {nan, 1, "—"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value, c.decimals), c.text) << c.value;
}

// The pairs are given as (position, value), but ReportPoint takes the value first, so each pair is
// swapped here.
std::vector<ReportPoint> points(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<ReportPoint> out;
    for (const auto& [position, value] : xy) out.push_back({value, position});
    return out;
}

// The expectations show how toPage maps a point: x = 0 + 1.0 · position and y = 100 − 10 · value.
// For example, the spike value 9 lands at y = 10. The 0.25-unit slots split the 100 units into 400
// slots.
TEST(ToPage, KeepsTheEnvelopeOfDensePointsAndFewOthers) {
    // 10,000 points over 100 page units: a sine with a spike; slots of 0.25 units.
    std::vector<ReportPoint> dense;
    for (int k = 0; k < 10000; ++k) dense.push_back({std::sin(k * 0.01), k * 0.01});
    dense[5003].value = 9.0;
    const auto page = toPage(dense, 0.0, 1.0, 100.0, -10.0, 0.25);
    // The bound is at most four points for each of the 400 slots, plus four more.
    EXPECT_LE(page.size(), 4u * 400u + 4u);
    double lowestY = INFINITY, highestY = -INFINITY;
    for (const auto& p : page) {
        lowestY = std::min(lowestY, p.y);
        highestY = std::max(highestY, p.y);
    }
    EXPECT_DOUBLE_EQ(lowestY, 100.0 - 10.0 * 9.0);  // the spike survives
    // The sine's lowest value, −1, maps to y = 110. The samples taken every 0.01 never hit −1
    // exactly, hence the 1e-3 tolerance.
    EXPECT_NEAR(highestY, 100.0 + 10.0, 1e-3);      // and the sine's lowest values
    EXPECT_DOUBLE_EQ(page.front().x, 0.0);
    EXPECT_DOUBLE_EQ(page.back().x, 99.99);
    EXPECT_TRUE(std::is_sorted(page.begin(), page.end(),
                               [](const PagePoint& a, const PagePoint& b) { return a.x < b.x; }));
}

// With offset 0 and scale 1, x is the position and y is the value. Six points go in and five come
// out: the point without a position and the point without a value next to it merge into a single
// NaN gap.
TEST(ToPage, FollowsPositionsThatGoBackAndBreaksAtGaps) {
    // A height that goes up and comes back: the way back is kept, in order.
    const auto page = toPage(points({{0, 1}, {10, 2}, {0, 3}, {nan, 4}, {5, nan}, {6, 5}}), 0.0,
                             1.0, 0.0, 1.0, 1.0);
    ASSERT_EQ(page.size(), 5u);
    EXPECT_EQ(page[0].x, 0);
    EXPECT_EQ(page[1].x, 10);
    EXPECT_EQ(page[2].x, 0);
    EXPECT_EQ(page[2].y, 3);
    EXPECT_TRUE(std::isnan(page[3].x));  // the two unusable points make one gap
    EXPECT_EQ(page[4].x, 6);
    EXPECT_EQ(page[4].y, 5);
}

TEST(KeyFigures, FindsTheExtremesAndWhereTheyOccur) {
    ReportData data;
    // Every series is first set flat at positions 10, 20 and 30. Series 0 is then given those
    // positions out of order, and the range of positions must still come out as 10 to 30.
    for (auto& s : data.series) s = points({{10, 0}, {20, 0}, {30, 0}});
    data.series[series::computedSpeed] = points({{10, 0.5}, {20, 1.6}, {30, 0.2}});
    data.series[series::filteredAccelZ] = points({{10, 9.8}, {20, 8.9}, {30, 10.7}});
    data.series[series::stationSpeed] = points({{10, nan}, {20, nan}, {30, nan}});
    data.series[0] = points({{30, 0}, {10, 0}, {20, 0}});

    const KeyFigures f = keyFigures(data);
    ASSERT_TRUE(f.computedSpeed);
    EXPECT_DOUBLE_EQ(f.computedSpeed->highest.value, 1.6);
    EXPECT_DOUBLE_EQ(f.computedSpeed->highest.position, 20);
    EXPECT_FALSE(f.stationSpeed);  // nothing finite to tell
    // acceleration[1] follows the filteredAccelZ series set above: its lowest value is 8.9 at 20
    // and its highest is 10.7 at 30.
    ASSERT_TRUE(f.acceleration[1]);
    EXPECT_DOUBLE_EQ(f.acceleration[1]->lowest.value, 8.9);
    EXPECT_DOUBLE_EQ(f.acceleration[1]->lowest.position, 20);
    EXPECT_DOUBLE_EQ(f.acceleration[1]->highest.value, 10.7);
    EXPECT_DOUBLE_EQ(f.acceleration[1]->highest.position, 30);
    ASSERT_TRUE(f.positions);
    EXPECT_DOUBLE_EQ(f.positions->lowest.value, 10);
    EXPECT_DOUBLE_EQ(f.positions->highest.value, 30);
}

}  // namespace
}  // namespace trelvo::reportgen
