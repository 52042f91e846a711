// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/range_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace trelvo::analysis {
namespace {

struct Point {
    float value;
    float position;
};

PointRun runOf(const std::vector<Point>& points, int offset = 0) {
    return {&points[0].position, &points[0].value, static_cast<int>(points.size()), offset,
            static_cast<int>(sizeof(Point))};
}

TEST(RangeStats, FiguresBetweenTwoMarkersWorkedOutByHand) {
    // Positions 0, 10, ..., 50 ms; between 10 and 40 the values are 2, -1, 4, 3.
    const std::vector<Point> points = {{7, 0}, {2, 10}, {-1, 20}, {4, 30}, {3, 40}, {9, 50}};
    const RangeStats s = rangeStats(runOf(points), 12.0, 38.0);  // nearest 10 and 40
    EXPECT_EQ(s.atA, 2.0);
    EXPECT_EQ(s.atB, 3.0);
    EXPECT_EQ(s.difference(), 1.0);
    // Only 20 and 30 lie between 12 and 38.
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.min, -1.0);
    EXPECT_EQ(s.max, 4.0);
    EXPECT_EQ(s.peakToPeak(), 5.0);
    EXPECT_DOUBLE_EQ(s.mean, 1.5);
    EXPECT_DOUBLE_EQ(s.rms, std::sqrt(17.0 / 2));

    // B before A: the same stretch, the ends swapped; both ends included.
    const RangeStats r = rangeStats(runOf(points), 40.0, 10.0);
    EXPECT_EQ(r.atA, 3.0);
    EXPECT_EQ(r.atB, 2.0);
    EXPECT_EQ(r.count, 4);
    EXPECT_DOUBLE_EQ(r.mean, 2.0);
    EXPECT_DOUBLE_EQ(r.rms, std::sqrt(30.0 / 4));
}

TEST(RangeStats, ARingIsReadInTimeOrderAndGapsAreLeftOut) {
    // Time order starts at element 3: positions 0, 10, 20, 30, 40; the value at 20 and the
    // position of the last point are missing.
    const float nan = NAN;
    const std::vector<Point> ring = {{5, 30}, {nan, 40}, {1, nan}, {8, 0}, {6, 10}, {nan, 20}};
    const RangeStats s = rangeStats(runOf(ring, 3), 18.0, 41.0);
    EXPECT_EQ(s.atA, 6.0) << "20 has no value: 10 is the nearest point that has one";
    EXPECT_EQ(s.atB, 5.0);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.mean, 5.0);

    // Heights visited twice: the first point in time order at the nearest height wins.
    const std::vector<Point> up = {{1, 100}, {2, 101}, {3, 102}, {4, 101}, {5, 100}};
    EXPECT_EQ(rangeStats(runOf(up), 101.0, 102.0).atA, 2.0);
    EXPECT_EQ(rangeStats(runOf(up, 3), 101.0, 102.0).atA, 4.0);
    EXPECT_EQ(rangeStats(runOf(up), 100.5, 101.5).count, 2);
}

TEST(RangeStats, NothingToMeasureGivesNaN) {
    const std::vector<Point> empty = {{NAN, 0}};
    const RangeStats none = rangeStats(runOf(empty), 0, 1);
    EXPECT_TRUE(std::isnan(none.atA));
    EXPECT_TRUE(std::isnan(none.mean));
    EXPECT_EQ(none.count, 0);

    const std::vector<Point> points = {{1, 0}, {2, 10}};
    const RangeStats between = rangeStats(runOf(points), 3, 7);
    EXPECT_EQ(between.atA, 1.0);
    EXPECT_EQ(between.atB, 2.0);
    EXPECT_EQ(between.count, 0);
    EXPECT_TRUE(std::isnan(between.rms));
}

}  // namespace
}  // namespace trelvo::analysis
