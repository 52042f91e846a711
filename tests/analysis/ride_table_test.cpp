// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ride_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace trelvo::analysis;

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
    for (const Case& c : cases) {
        EXPECT_EQ(rideCellText(column(c.header), ride), c.text) << c.header;
    }
    ride.direction = 1;
    EXPECT_EQ(rideCellText(column("Направл."), ride), "вверх");
}

TEST(RideTable, EveryFigureOfARideHasAColumnOnce) {
    std::vector<std::string> headers;
    for (const RideColumn& c : rideColumns()) {
        headers.emplace_back(c.header);
    }
    EXPECT_EQ(headers.size(), 24u);
    for (const char* needed : {"Vмакс, м/с", "A95 разгон, м/с²", "Рывок, м/с³", "X пик-пик, mg"}) {
        EXPECT_EQ(std::count(headers.begin(), headers.end(), needed), 1) << needed;
    }
    // A ride with every figure: no column shows a dash.
    Ride full;
    full.startTime = full.endTime = 1.0f;
    full.startHeight = full.endHeight = 2.0f;
    full.direction = 1;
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
    EXPECT_EQ(rideCountText(found), "Найдено поездок: 2");
    RideAnalysis zero;
    zero.noRides = NoRides::stationSpeedZero;
    EXPECT_EQ(rideCountText(zero), "Скорость от станции управления везде 0");
    for (const NoRides reason : {NoRides::noStationSpeed, NoRides::allRunsTooShort}) {
        RideAnalysis none;
        none.noRides = reason;
        EXPECT_FALSE(rideCountText(none).empty());
    }
}

}  // namespace
