// SPDX-License-Identifier: GPL-3.0-or-later
// Rides of a recorder not wired to the control station (found from the height, else from the
// acceleration) and the floors of rides.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "analysis/figures.h"
#include "analysis/rides.h"
#include "analysis/trips.h"
#include "device/decode.h"
#include "sample_recordings/recording.h"
#include "support/temp_dir.h"

namespace {

using namespace trelvo::analysis;
using namespace trelvo::analysis::test;
using trelvo::samples::Wiring;

// The three forms of one recording: as recorded, without the station, without the station
// and with the height held still.
struct Form {
    const char* what;
    Wiring wiring;
    RideSource source;
};
const Form forms[] = {
    {"as recorded", {true, true}, RideSource::station},
    {"without the station", {false, true}, RideSource::height},
    {"without the station, height still", {false, false}, RideSource::acceleration},
};

// The recorder's file of sample recording `seed`, decoded as Trelvo reads it.
RideInput recorded(std::uint64_t seed, std::size_t samples, Wiring wiring,
                   const std::vector<double>& stops = {}) {
    const trelvo::test::TempDir folder;
    const std::string path = (folder.path() / "REC.DAT").string();
    std::string error;
    if (!trelvo::samples::writeRecording(path, seed, samples, error, 1.0, wiring, stops)) {
        ADD_FAILURE() << error;
    }
    return rideInputOf(trelvo::decodeFile(path));
}

// Eight rides, up and down at about 1.05, 1.8, 1.3 and 1.1 m/s, with the recorder's noise and
// its heights in steps of 0.1 m.
TEST(RidesWithoutStation, ThreeFormsOfOneRecordingGiveTheSameRidesAndFigures) {
    std::vector<RideAnalysis> found;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        found.push_back(analyseRides(recorded(5, 20'000, form.wiring)));
        const RideAnalysis& a = found.back();
        EXPECT_EQ(a.noRides, NoRides::none);
        EXPECT_EQ(a.source, form.source);
        for (const Ride& r : a.rides) {
            EXPECT_EQ(r.source, form.source);
            EXPECT_EQ(r.vStationMax.has_value(), form.source == RideSource::station);
        }
    }
    const std::vector<Ride>& station = found[0].rides;
    ASSERT_EQ(station.size(), 8u);
    double largest = 0.0;
    std::string where;
    for (std::size_t f = 1; f < found.size(); ++f) {
        SCOPED_TRACE(forms[f].what);
        const std::vector<Ride>& other = found[f].rides;
        ASSERT_EQ(other.size(), station.size());
        for (std::size_t r = 0; r < station.size(); ++r) {
            EXPECT_EQ(other[r].direction, station[r].direction) << r;
            for (const RideFigure& figure : rideFigures()) {
                const std::string name = figure.name;
                if (figure.kind != FigureKind::measured && name != "distance_m") continue;
                if (name == "v_station_max") continue;
                const std::optional<double> a = figure.value(station[r]);
                const std::optional<double> b = figure.value(other[r]);
                ASSERT_EQ(a.has_value(), b.has_value()) << name << " of ride " << r + 1;
                if (!a) continue;
                const double difference = std::fabs(*b - *a) / std::fabs(*a);
                EXPECT_LT(difference, 0.05) << name << " of ride " << r + 1;
                if (difference > largest) {
                    largest = difference;
                    where = name + " of ride " + std::to_string(r + 1) + ", " + forms[f].what;
                }
            }
        }
    }
    std::cout << "largest difference from the station's figures: " << 100.0 * largest << " % ("
              << where << ")\n";

    // The floors come from the height: the same with and without the station, none without
    // the height.
    for (std::size_t r = 0; r < station.size(); ++r) {
        EXPECT_TRUE(station[r].startFloor && station[r].endFloor) << r;
        EXPECT_EQ(found[1].rides[r].startFloor, station[r].startFloor) << r;
        EXPECT_EQ(found[1].rides[r].endFloor, station[r].endFloor) << r;
        EXPECT_FALSE(found[2].rides[r].startFloor || found[2].rides[r].endFloor) << r;
    }
}

// A recording at rest on one floor, the height still, with faint noise.
RideInput standing(std::size_t count) {
    RideInput in = atRest(count);
    std::fill(in.height.begin(), in.height.end(), 4.5f);
    addSine(in.accelZ, 0.01, 3.0);
    return in;
}

// A push of `size` m/s² for `samples` samples from `start`: a jolt, or half of a ride.
void push(RideInput& in, std::size_t start, std::size_t samples, double size) {
    for (std::size_t i = start; i < start + samples; ++i) {
        in.accelZ[i] = static_cast<float>(in.accelZ[i] + size);
    }
}

TEST(RidesWithoutStation, PushesOfTheAccelerationMakeARideOnlyInPairs) {
    struct Push {
        std::size_t start, samples;
        double size;
    };
    struct Case {
        const char* what;
        std::vector<Push> pushes;
        NoRides reason;
        std::size_t rides;
    };
    const Case cases[] = {
        {"never moves", {}, NoRides::stationSpeedZero, 0},
        {"one jolt without partner", {{5000, 150, 0.3}}, NoRides::unpairedPulses, 0},
        {"pushes too short to count",
         {{5000, 20, 0.3}, {6000, 20, -0.3}},
         NoRides::stationSpeedZero,
         0},
        {"two pushes the same way",
         {{5000, 150, 0.3}, {8000, 150, 0.3}},
         NoRides::unpairedPulses,
         0},
        {"up then down", {{5000, 150, 0.3}, {8000, 150, -0.3}}, NoRides::none, 1},
        {"down then up", {{5000, 150, -0.3}, {8000, 150, 0.3}}, NoRides::none, 1},
        {"a jolt, then a ride",
         {{2000, 100, -0.3}, {2500, 100, -0.3}, {5000, 150, 0.3}},
         NoRides::none,
         1},
        // 120 s from the end of one push to the start of the other at most.
        {"partner just in time", {{1000, 150, 0.3}, {13'000, 150, -0.3}}, NoRides::none, 1},
        {"partner too late", {{1000, 150, 0.3}, {13'400, 150, -0.3}}, NoRides::unpairedPulses, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RideInput in = standing(16'000);
        for (const Push& p : c.pushes) push(in, p.start, p.samples, p.size);
        const RideAnalysis a = analyseRides(in);
        EXPECT_EQ(a.noRides, c.reason);
        EXPECT_EQ(a.source, RideSource::acceleration);
        EXPECT_EQ(a.rides.size(), c.rides);
    }
}

// A lift goes up 9 m, hops 0.4 m (re-levelling, less than a floor) and comes back down.
TEST(RidesWithoutStation, AHopShorterThanAFloorStaysOnItsFloor) {
    const std::vector<double> stops{3.0, 12.0, 12.4, 3.0};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        const RideAnalysis a = analyseRides(recorded(3, 0, form.wiring, stops));
        // Found from the height, the hop moves for less than 1 s and is no ride: its two
        // stops are one, on one floor.
        const bool hopFound = form.source != RideSource::height;
        ASSERT_EQ(a.rides.size(), hopFound ? 3u : 2u);
        const Ride& last = a.rides.back();
        EXPECT_EQ(a.rides.front().direction, 1);
        EXPECT_EQ(last.direction, -1);
        if (hopFound) {
            const Ride& hop = a.rides[1];
            EXPECT_EQ(hop.direction, 1);
            ASSERT_TRUE(hop.distance);
            EXPECT_NEAR(*hop.distance, 0.4, 0.04);
        }
        if (form.source == RideSource::acceleration) {
            for (const Ride& r : a.rides) EXPECT_FALSE(r.startFloor || r.endFloor);
            continue;
        }
        EXPECT_EQ(a.rides.front().startFloor, 1);
        EXPECT_EQ(a.rides.front().endFloor, 2);
        if (hopFound) {
            EXPECT_EQ(a.rides[1].startFloor, 2);
            EXPECT_EQ(a.rides[1].endFloor, 2) << "0.4 m above is the same floor";
        }
        EXPECT_EQ(last.startFloor, 2);
        EXPECT_EQ(last.endFloor, 1);
    }
}

TEST(Floors, StopHeightsMakeLevelsNumberedFromTheLowestFloor) {
    const auto stopsAt = [](const std::vector<double>& heights) {
        std::vector<Stop> stops;
        for (const double h : heights) stops.push_back({{}, h});
        return stops;
    };
    struct Case {
        const char* what;
        std::vector<double> heights;
        int lowest;
        std::vector<int> floors;
    };
    const Case cases[] = {
        {"seven heights from -1",
         {0.0, 3.1, 6.2, 9.0, 12.3, 15.1, 18.2},
         -1,
         {-1, 0, 1, 2, 3, 4, 5}},
        {"out of order, from 1", {9.0, 0.0, 6.0, 3.0}, 1, {4, 1, 3, 2}},
        {"0.5 m apart is one level", {3.0, 3.5, 4.0, 4.6}, 1, {1, 1, 1, 2}},
        {"a level's stops are chained, not measured from its first",
         {0.0, 0.4, 0.8, 1.2},
         0,
         {0, 0, 0, 0}},
        {"none", {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stopFloors(stopsAt(c.heights), c.lowest), c.floors);
    }
}

TEST(Floors, RidesBetweenSevenStopsGetTheirFloors) {
    // The cab visits seven heights, some twice; the lift card says the lowest floor is -1.
    const std::vector<double> heights{6.2, 0.0, 3.1, 9.0, 18.2, 12.3, 15.1, 0.0, 18.2};
    const std::vector<int> floorOf{1, -1, 0, 2, 5, 3, 4, -1, 5};
    for (const Form& form : {forms[0], forms[1]}) {
        SCOPED_TRACE(form.what);
        const RideAnalysis a = analyseRides(recorded(4, 0, form.wiring, heights), -1);
        ASSERT_EQ(a.rides.size(), heights.size() - 1);
        for (std::size_t r = 0; r < a.rides.size(); ++r) {
            EXPECT_EQ(a.rides[r].startFloor, floorOf[r]) << r;
            EXPECT_EQ(a.rides[r].endFloor, floorOf[r + 1]) << r;
        }
    }

    // Stops are the rests of 1 s or more outside the rides' runs, the height their median.
    std::vector<float> height(1000, 2.0f);
    std::fill(height.begin() + 600, height.end(), 5.0f);
    height[650] = 40.0f;  // a stray reading does not move the median
    const std::vector<Stop> stops = findStops({{100, 399}, {450, 549}}, height);
    ASSERT_EQ(stops.size(), 2u) << "the 50 samples between the rides are no stop";
    EXPECT_EQ(stops[0].span, (SampleSpan{0, 99}));
    EXPECT_EQ(stops[0].height, 2.0);
    EXPECT_EQ(stops[1].span, (SampleSpan{550, 999}));
    EXPECT_EQ(stops[1].height, 5.0);
}

TEST(RidesWithoutStation, HeightThatMovesOnlyBrieflyGivesNoRideAndSaysWhy) {
    // The height steps by 0.3 m: moving for the 100 samples around the step, joined across
    // nothing, so a run of 100 samples exactly: a ride. A step in the last 50 samples moves
    // for fewer.
    RideInput in = standing(3000);
    std::fill(in.height.begin() + 1000, in.height.end(), 4.8f);
    RideAnalysis a = analyseRides(in);
    EXPECT_EQ(a.source, RideSource::height);
    EXPECT_EQ(a.rides.size(), 1u);

    in = standing(3000);
    std::fill(in.height.begin() + 2990, in.height.end(), 4.8f);
    a = analyseRides(in);
    EXPECT_EQ(a.source, RideSource::height);
    EXPECT_EQ(a.noRides, NoRides::heightRunsTooShort);
    EXPECT_TRUE(a.rides.empty());
}

}  // namespace
