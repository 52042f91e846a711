// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/compared_rides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/trips.h"

namespace trelvo {
namespace {

using analysis::test::addTrip;
using analysis::test::atRest;

std::vector<float> narrowed(const std::vector<double>& values) {
    return std::vector<float>(values.begin(), values.end());
}

// A trip up from 2 m and the same trip back down, the recorded height following the cab.
struct UpAndDown {
    analysis::RideInput input = atRest(6000);
    std::vector<analysis::Ride> rides;
    float top = 0;

    UpAndDown() {
        addTrip(input, 1000, 0.8, 5.0, +1.0);
        addTrip(input, 3500, 0.8, 5.0, -1.0);
        const analysis::Ride up = analysis::analyseRides(input).rides.at(0);
        top = 2.0f + static_cast<float>(*up.distance);
        for (std::size_t i = 0; i < input.height.size(); ++i) {
            input.height[i] = i <= up.last ? 2.0f : top;
        }
        rides = analysis::analyseRides(input).rides;
    }
};

TEST(ComparedRides, OverlayTheRidesSignalsAlongTimeOrHeight) {
    const UpAndDown trips;
    ASSERT_EQ(trips.rides.size(), 2u);
    RideComparison comparison;
    for (const analysis::Ride& ride : trips.rides) {
        ASSERT_TRUE(
            comparison.add({7, ride.number}, "LIFT0003.DAT", ride, [&] { return trips.input; }));
    }
    EXPECT_EQ(comparison.recordingsFiltered(), 1) << "filtered for its first ride only";
    const analysis::FilteredRecording filtered = analysis::filterRecording(trips.input);
    ASSERT_EQ(comparison.rides().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const ComparedRide& c = comparison.rides()[i];
        const analysis::RideSignals s = analysis::rideSignals(filtered, trips.rides[i]);
        EXPECT_EQ(c.label, i == 0 ? "LIFT0003.DAT №1 вверх" : "LIFT0003.DAT №2 вниз");
        EXPECT_EQ(c.ride.first, trips.rides[i].first);
        // By time: seconds from the start of motion, a sample every 10 ms.
        EXPECT_EQ(&c.positions(false), &c.time);
        EXPECT_EQ(c.time, narrowed(s.time));
        EXPECT_EQ(c.time[s.t5a], 0.0f);
        EXPECT_NEAR(c.time[1] - c.time[0], 0.01f, 1e-6f);
        // By height: the window's first recorded height and the travel since, so that both
        // rides run over the same heights, up one way and down the other.
        EXPECT_EQ(&c.positions(true), &c.height);
        EXPECT_EQ(c.height, narrowed(s.height));
        const float from = i == 0 ? 2.0f : trips.top;
        const float to = i == 0 ? trips.top : 2.0f;
        EXPECT_EQ(c.height.front(), from + static_cast<float>(s.displacement.front()));
        EXPECT_NEAR(c.height.back(), to, 0.02);
        // Up: speed, acceleration and the weighted vibration, chart by chart.
        const std::vector<double>* values[] = {&s.speed, &s.acceleration, &s.wdX, &s.wdY, &s.wkZ};
        for (std::size_t chart = 0; chart < kOverlayCharts; ++chart) {
            EXPECT_EQ(c.values[chart], narrowed(*values[chart])) << overlayCharts()[chart].tabLabel;
        }
    }

    // A recording without heights has no positions by height.
    analysis::RideInput noHeights = trips.input;
    noHeights.height.clear();
    const analysis::Ride ride = analysis::analyseRides(noHeights).rides.at(0);
    ASSERT_TRUE(comparison.add({8, 1}, "B.DAT", ride, [&] { return noHeights; }));
    EXPECT_TRUE(comparison.rides()[2].positions(true).empty());
    EXPECT_EQ(comparison.rides()[2].time.size(), ride.last - ride.first + 1);
}

TEST(ComparedRides, AtMostEightEachKeepingItsColourAndEachRecordingFilteredOnce) {
    const UpAndDown trips;
    RideComparison comparison;
    int inputs = 0;
    const auto input = [&] {
        ++inputs;
        return trips.input;
    };
    const analysis::Ride& ride = trips.rides[0];
    EXPECT_EQ(comparison.generation(), 0u);
    std::uint64_t generation = 0;
    for (int r = 1; r <= 8; ++r) {  // the odd rides of recording 2, the even of recording 1
        ASSERT_TRUE(comparison.add({static_cast<RecordingId>(r % 2 + 1), r}, "A.DAT", ride, input));
        EXPECT_NE(comparison.generation(), generation);
        generation = comparison.generation();
        EXPECT_EQ(comparison.rides().back().colour, static_cast<std::size_t>(r - 1));
    }
    EXPECT_EQ(inputs, 2) << "one per recording";
    EXPECT_TRUE(comparison.full());
    EXPECT_FALSE(comparison.add({1, 9}, "A.DAT", ride, input)) << "a ninth";
    EXPECT_FALSE(comparison.add({1, 2}, "A.DAT", ride, input)) << "twice";
    EXPECT_EQ(comparison.generation(), generation);
    EXPECT_EQ(comparison.rides().size(), 8u);

    // Taken out, a ride frees its colour for the next, and the others keep theirs.
    EXPECT_TRUE(comparison.remove({2, 3}));
    EXPECT_FALSE(comparison.remove({2, 3}));
    EXPECT_FALSE(comparison.contains({2, 3}));
    ASSERT_TRUE(comparison.add({3, 1}, "C.DAT", ride, input));
    EXPECT_EQ(comparison.rides().back().colour, 2u);
    EXPECT_EQ(comparison.rides().front().colour, 0u);
    EXPECT_EQ(inputs, 3);

    // Closing recording 2 takes its rides (1, 5, 7) and its filtered signals.
    comparison.removeRecording(2);
    ASSERT_EQ(comparison.rides().size(), 5u);
    for (const ComparedRide& c : comparison.rides()) EXPECT_NE(c.key.recording, 2u);
    ASSERT_TRUE(comparison.add({2, 1}, "A.DAT", ride, input));
    EXPECT_EQ(inputs, 4) << "filtered again";
    EXPECT_EQ(comparison.recordingsFiltered(), 4);

    generation = comparison.generation();
    comparison.clear();
    EXPECT_TRUE(comparison.empty());
    EXPECT_NE(comparison.generation(), generation);
}

TEST(ComparedRides, ARideWithoutADirectionIsNamedByItsNumberAlone) {
    analysis::Ride ride;
    ride.number = 3;
    EXPECT_EQ(comparedRideLabel("ЛИФТ.DAT", ride), "ЛИФТ.DAT №3");
    ride.direction = -1;
    EXPECT_EQ(comparedRideLabel("ЛИФТ.DAT", ride), "ЛИФТ.DAT №3 вниз");
}

}  // namespace
}  // namespace trelvo
