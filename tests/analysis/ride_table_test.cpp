// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ride_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace trelvo::analysis;

// Looks up a column by its exact header. If no column matches, ADD_FAILURE records the failure and
// the first column is returned, so the caller still gets a valid reference and the test keeps
// running.
const RideColumn& column(const std::string& header) {
    for (const RideColumn& c : rideColumns()) {
        if (header == c.header) {
            return c;
        }
    }
    ADD_FAILURE() << "no column " << header;
    return rideColumns().front();
}

TEST(RideTable, CellsRoundToTheColumnsDecimalsAndShowADashWhereAFigureIsMissing) {
    Ride ride;
    ride.number = 3;
    // The start time is shown in seconds: 22210 gives "22.21". Each figure is rounded to its own
    // column's decimals, so 1.14462 gives "1.145", 8.41644 gives "8.4" and 10.17 gives "10.2".
    ride.startTime = 22210.0f;
    ride.durationS = 18.91;
    ride.direction = -1;
    ride.vMax = 1.14462;
    ride.jerkMax = -0.0001;  // rounds to zero: no minus sign
    ride.xPpMax = 8.41644;
    ride.soundEq = 10.17;
    struct Case {
        const char* header;
        const char* text;
    };
    const Case cases[] = {
        {"№", "3"},
        {"Начало, с", "22.21"},
        {"Длит., с", "18.91"},
        {"Направл.", "вниз"},
        {"Vмакс, м/с", "1.145"},
        {"Рывок, м/с³", "0.000"},
        {"X пик-пик, mg", "8.4"},
        {"Звук экв., дБ", "10.2"},
        {"V95, м/с", "—"},
        {"Hнач, м", "—"},
        {"Z вне пост. уск., mg", "—"},
    };
    // V95, the start height and the Z figure outside constant acceleration are left unset, so
    // their columns must show the dash "—".
    for (const Case& c : cases) {
        EXPECT_EQ(rideCellText(column(c.header), ride), c.text) << c.header;
    }
    // Direction +1 reads "вверх" (up) and -1 reads "вниз" (down).
    ride.direction = 1;
    EXPECT_EQ(rideCellText(column("Направл."), ride), "вверх");
}

// «Этаж» shows the ride's way from floor to floor; the end floor and the source have no
// column of the tables, which show it beside the heights.
TEST(RideTable, TheFloorsColumnShowsTheWayBesideTheHeights) {
    Ride ride;
    struct Case {
        std::optional<int> start, end;
        const char* text;
    };
    const Case cases[] = {
        {3, 9, "3 → 9"},
        {-1, 0, "-1 → 0"},
        {std::nullopt, 2, "— → 2"},
        {4, std::nullopt, "4 → —"},
        {std::nullopt, std::nullopt, "—"},
    };
    // A missing floor shows a dash only on its own side of the arrow; when both floors are
    // missing, one dash stands alone.
    for (const Case& c : cases) {
        ride.startFloor = c.start;
        ride.endFloor = c.end;
        EXPECT_EQ(rideCellText(column("Этаж"), ride), c.text);
    }
    ride.source = RideSource::height;
    EXPECT_EQ(rideCellText(column("Найдена по"), ride), "высота");

    // shownRideColumns returns indices into rideColumns. Exactly two columns are hidden, the end
    // floor and the source, and "Этаж" is placed between the end height and the distance.
    std::vector<std::string> shown;
    for (const std::size_t c : shownRideColumns()) shown.emplace_back(rideColumns()[c].header);
    ASSERT_EQ(shown.size(), rideColumns().size() - 2);
    const auto floors = std::find(shown.begin(), shown.end(), "Этаж");
    ASSERT_NE(floors, shown.end());
    EXPECT_EQ(*(floors - 1), "Hкон, м");
    EXPECT_EQ(*(floors + 1), "Путь, м");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Этаж кон."), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Найдена по"), 0);
}

TEST(RideTable, EveryFigureOfARideHasAColumnOnce) {
    std::vector<std::string> headers;
    for (const RideColumn& c : rideColumns()) {
        headers.emplace_back(c.header);
    }
    // There are 27 columns in all; each needed header must match one column and only one.
    EXPECT_EQ(headers.size(), 27u);
    for (const char* needed : {"Vмакс, м/с", "A95 разгон, м/с²", "Рывок, м/с³", "X пик-пик, mg"}) {
        EXPECT_EQ(std::count(headers.begin(), headers.end(), needed), 1) << needed;
    }
    // A ride with every figure: no column shows a dash.
    Ride full;
    // Every optional figure of the ride is set, to 1.5 for the doubles, so any dash can only come
    // from a column that reads the wrong field.
    full.startTime = full.endTime = 1.0f;
    full.startHeight = full.endHeight = 2.0f;
    full.direction = 1;
    full.startFloor = 1;
    full.endFloor = 2;
    for (std::optional<double>* f :
         {&full.distance, &full.vMax, &full.v95, &full.vStationMax, &full.aMax, &full.a95Acc,
          &full.dMax, &full.a95Dec, &full.jerkMax, &full.xPpMax, &full.xA95, &full.yPpMax,
          &full.yA95, &full.zPpMax, &full.zA95, &full.zNcPpMax, &full.soundMax, &full.soundEq}) {
        *f = 1.5;
    }
    for (const RideColumn& c : rideColumns()) {
        EXPECT_NE(rideCellText(c, full), "—") << c.header;
    }
}

TEST(RideTable, TheCountLineSaysHowManyRidesOrWhyThereAreNone) {
    RideAnalysis found;
    found.noRides = NoRides::none;
    found.rides.resize(2);
    // Before a source is set, the count line has no note in parentheses; setting height or
    // acceleration adds that note.
    EXPECT_EQ(rideCountText(found), "Найдено поездок: 2");
    found.source = RideSource::height;
    EXPECT_EQ(rideCountText(found), "Найдено поездок: 2 (поездки найдены по высоте)");
    found.source = RideSource::acceleration;
    EXPECT_EQ(rideCountText(found), "Найдено поездок: 2 (поездки найдены по ускорению)");
    RideAnalysis zero;
    zero.noRides = NoRides::stationSpeedZero;
    EXPECT_EQ(rideCountText(zero),
              "Кабина не движется: скорость от станции управления везде 0, "
              "высота не меняется, ускорение ровное");
    // Each of the remaining reasons for no rides must give some message rather than an empty line.
    for (const NoRides reason : {NoRides::noStationSpeed, NoRides::allRunsTooShort,
                                 NoRides::heightRunsTooShort, NoRides::unpairedPulses}) {
        RideAnalysis none;
        none.noRides = reason;
        EXPECT_FALSE(rideCountText(none).empty());
    }
}

}  // namespace
