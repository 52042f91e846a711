// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_named.h"

namespace {

using trelvo::test::figureNamed;

using namespace trelvo::analysis;

// Each way of writing a CSV cell, and the heading's unit where it differs from the CSV's.
TEST(RideFigures, CsvCellsAreWrittenAsTheColumnSays) {
    Ride ride;
    ride.number = 12;
    ride.startTime = 22210.5f;
    ride.durationS = 18.91;
    ride.direction = -1;
    ride.startHeight = 12.3f;  // 12.300000190734863 as a double: written as the float it is
    ride.vMax = 1.144623456;
    ride.jerkMax = 0.000123456789;
    ride.soundEq = -3.0;
    struct Case {
        const char* name;
        const char* csv;
    };
    const Case cases[] = {
        {"ride", "12"},        {"start_ms", "22210.5"},     {"duration_s", "18.91"},
        {"direction", "down"}, {"start_height_m", "12.3"},  {"end_height_m", ""},
        {"v_max", "1.14462"},  {"jerk_max", "0.000123457"}, {"sound_eq", "-3.00000"},
        {"x_pp_max", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(csvCellText(figureNamed(c.name), ride), c.csv) << c.name;
    }
    ride.direction = 1;
    EXPECT_EQ(csvCellText(figureNamed("direction"), ride), "up");
    // The start is in ms in the CSV and in seconds under its heading.
    EXPECT_EQ(shownValue(figureNamed("start_ms"), ride), 22.2105);
    EXPECT_EQ(shownValue(figureNamed("v_max"), ride), 1.144623456);
    EXPECT_EQ(findRideFigure("file"), nullptr);
    EXPECT_EQ(findRideFigure("V_MAX"), nullptr);
}

// What a requirement file may limit: the quality figures, of which only the sound levels
// can be below 0.
TEST(RideFigures, TheMeasuredFiguresRunFromVMaxToSoundEq) {
    std::vector<std::string> measured;
    std::vector<std::string> negative;
    for (const RideFigure& f : rideFigures()) {
        if (f.kind != FigureKind::measured) continue;
        measured.emplace_back(f.name);
        if (f.canBeNegative) negative.emplace_back(f.name);
        EXPECT_EQ(std::string(f.header), std::string(f.quantity) + ", " + f.unit);
    }
    EXPECT_STREQ(findRideFigure("v_max")->header, "Vмакс, м/с");
    EXPECT_STREQ(findRideFigure("direction")->header, "Направл.") << "no unit, no comma";
    EXPECT_EQ(measured, (std::vector<std::string>{
                            "v_max", "v95", "v_station_max", "a_max", "a95_acc", "d_max", "a95_dec",
                            "jerk_max", "x_pp_max", "x_a95", "y_pp_max", "y_a95", "z_pp_max",
                            "z_a95", "z_nc_pp_max", "sound_max", "sound_eq"}));
    EXPECT_EQ(negative, (std::vector<std::string>{"sound_max", "sound_eq"}));
}

}  // namespace
