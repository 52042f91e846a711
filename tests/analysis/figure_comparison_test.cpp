// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/figure_comparison.h"

#include <gtest/gtest.h>

#include <string>

#include "figure_named.h"

namespace {

using trelvo::test::figureNamed;

using namespace trelvo::analysis;

// Second − first as the CSV writes it and as a table cell shows it, for each way a figure is
// written, and none where either ride lacks the figure, or it is the direction, a floor or the
// source.
TEST(FigureComparison, TheDifferenceIsSecondLessFirstAsTheFigureIsWritten) {
    Ride first;
    first.number = 1;
    first.startTime = 1030.0f;
    first.durationS = 20.67;
    first.direction = 1;
    first.startHeight = 12.3f;  // not exact in binary: the difference is of the texts
    first.endHeight = 9.25f;
    first.vMax = 1.2075812;
    first.soundMax = 11.9;
    Ride second = first;
    second.number = 20;
    second.startTime = 446350.5f;
    second.durationS = 20.05;
    second.direction = -1;
    second.startHeight = 9.25f;
    second.endHeight = 12.3f;
    second.vMax = 1.4813245;
    second.soundMax.reset();
    second.xPpMax = 7.5;
    first.startFloor = 3;
    second.startFloor = 9;
    second.source = RideSource::acceleration;

    struct Case {
        const char* name;
        const char* csv;
        const char* cell;  // in the heading's unit with the column's decimals
    };
    const Case cases[] = {
        {"start_ms", "445320.5", "445.32"},  // ms in the CSV, s in the table
        {"duration_s", "-0.62", "-0.62"},
        {"start_height_m", "-3.05", "-3.05"},
        {"end_height_m", "3.05", "3.05"},
        {"v_max", "0.273743", "0.274"},
        {"direction", "", "—"},
        {"sound_max", "", "—"},    // the second ride lacks it
        {"x_pp_max", "", "—"},     // the first ride lacks it
        {"start_floor", "", "—"},  // a place, not an amount
        {"ride_source", "", "—"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csvDifferenceText(figureNamed(c.name), first, second), c.csv) << c.name;
        EXPECT_EQ(differenceCellText(figureNamed(c.name), first, second), c.cell) << c.name;
    }
    EXPECT_EQ(figureDifference(figureNamed("v_max"), first, second), 1.4813245 - 1.2075812);
    EXPECT_EQ(csvDifferenceText(figureNamed("duration_s"), first, first), "0.00");
}

TEST(FigureComparison, ComparesEveryFigureAfterTheRidesNumber) {
    ASSERT_EQ(comparedFigures().size(), rideFigures().size() - 1);
    EXPECT_STREQ(comparedFigures().front().name, "start_ms");
    EXPECT_STREQ(comparedFigures().back().name, "ride_source");
}

}  // namespace
