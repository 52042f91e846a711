// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ride_signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "analysis/peak_to_peak.h"
#include "analysis/trips.h"

namespace {

using namespace trelvo::analysis;
using namespace trelvo::analysis::test;

// The largest peak-to-peak value of w over the runs, pooled; none without values.
std::optional<double> largestOver(const std::vector<double>& w,
                                  const std::vector<SampleSpan>& runs) {
    std::vector<double> values;
    for (const SampleSpan& r : runs) {
        appendPeakToPeak(w.data() + r.first, r.last - r.first + 1, values);
    }
    if (values.empty()) return std::nullopt;
    return *std::max_element(values.begin(), values.end());
}

// The runs of the window that the non-constant runs leave.
std::vector<SampleSpan> constantRuns(const RideSignals& s) {
    std::vector<SampleSpan> runs;
    std::size_t next = 0;
    for (const SampleSpan& r : s.nonConstant) {
        if (next < r.first) runs.push_back({next, r.first - 1});
        next = r.last + 1;
    }
    if (next < s.size()) runs.push_back({next, s.size() - 1});
    return runs;
}

// Two trips, up and down, with vibration on every axis: the figures recomputed from the
// signals are the ride table's to the last bit.
TEST(RideSignals, AreTheArraysTheFiguresAreComputedFrom) {
    RideInput in = atRest(6000);
    addTrip(in, 1000, 0.8, 5.0, +1.0);
    addTrip(in, 3500, 0.6, 8.0, -1.0);
    addSine(in.accelX, 0.05, 1.6);
    addSine(in.accelY, 0.02, 3.1);
    addSine(in.accelZ, 0.03, 5.3);
    const FilteredRecording filtered = filterRecording(in);
    const RideAnalysis analysis = analyseRidesWith(in, filtered);
    ASSERT_EQ(analysis.rides.size(), 2u);
    const RideAnalysis alone = analyseRides(in);
    for (std::size_t i = 0; i < analysis.rides.size(); ++i) {
        SCOPED_TRACE(i);
        const Ride& r = analysis.rides[i];
        EXPECT_EQ(r.xPpMax, alone.rides[i].xPpMax);
        EXPECT_EQ(r.zNcPpMax, alone.rides[i].zNcPpMax);

        const RideSignals s = rideSignals(filtered, r);
        const std::size_t n = r.last - r.first + 1;
        EXPECT_EQ(s.first, r.first);
        for (const std::vector<double>* array : {&s.time, &s.height, &s.displacement, &s.speed,
                                                 &s.acceleration, &s.wdX, &s.wdY, &s.wkZ}) {
            ASSERT_EQ(array->size(), n);
        }

        // Time runs from the start of motion, height from the window's first sample.
        EXPECT_EQ(s.time[s.t5a], 0.0);
        EXPECT_NEAR(s.time[n - 1] - s.time[0], 0.01 * static_cast<double>(n - 1), 1e-9);
        EXPECT_GE(std::fabs(s.speed[s.t5a]), 0.05 * *r.vMax);
        EXPECT_LT(std::fabs(s.speed[s.t5a - 1]), 0.05 * *r.vMax);
        EXPECT_EQ(s.height[0], static_cast<double>(*r.startHeight) + s.displacement[0]);
        EXPECT_EQ(s.height[n - 1], static_cast<double>(*r.startHeight) + s.displacement[n - 1]);
        EXPECT_EQ(r.distance, std::fabs(s.displacement[n - 1]));
        EXPECT_EQ(r.direction, s.speed[s.kmax] > 0 ? 1 : -1);
        double vmax = 0.0;
        for (const double v : s.speed) vmax = std::max(vmax, std::fabs(v));
        EXPECT_EQ(r.vMax, vmax);

        // The vibration figures from the weighted signals over B1-B2 and the two parts.
        ASSERT_TRUE(s.b1b2.has_value());
        EXPECT_LT(std::fabs(s.displacement[s.b1b2->first - 1]), 0.5);
        EXPECT_GE(std::fabs(s.displacement[s.b1b2->first]), 0.5);
        ASSERT_TRUE(r.xPpMax && r.yPpMax && r.zPpMax && r.zNcPpMax);
        EXPECT_EQ(r.xPpMax, largestOver(s.wdX, {*s.b1b2}));
        EXPECT_EQ(r.yPpMax, largestOver(s.wdY, {*s.b1b2}));
        EXPECT_FALSE(s.nonConstant.empty());
        EXPECT_EQ(r.zPpMax, largestOver(s.wkZ, constantRuns(s)));
        EXPECT_EQ(r.zNcPpMax, largestOver(s.wkZ, s.nonConstant));
        // The non-constant part holds the jerk: speeding up and slowing down, not the cruise.
        EXPECT_LE(s.nonConstant.front().first, s.t5a);
        EXPECT_GE(s.nonConstant.back().last, s.t5d);
        const std::size_t cruising = (s.t95a + s.t95d) / 2;
        for (const SampleSpan& run : s.nonConstant) {
            EXPECT_TRUE(run.last < cruising || run.first > cruising);
        }
    }
}

// One period of a sine from sample `from`.
void addBurst(std::vector<float>& x, std::size_t from, double amplitude, double hz) {
    const auto samples = static_cast<std::size_t>(std::lround(100.0 / hz));
    for (std::size_t k = 0; k < samples; ++k) {
        x[from + k] += static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(k) * 0.01));
    }
}

bool crossing(const std::vector<double>& w, std::size_t i) {
    return (w[i - 1] < 0.0 && w[i] >= 0.0) || (w[i - 1] >= 0.0 && w[i] < 0.0);
}

// A clean trip with one burst on each axis, and one on Z where the acceleration changes: each
// peak-to-peak maximum points to the crossing pair inside its burst that gives its value.
TEST(RideSignals, PeakToPeakMaximaPointToTheCrossingPairThatGaveThem) {
    RideInput in = atRest(4000);
    addTrip(in, 1000, 0.8, 5.0, +1.0);  // moving from 1000 to 2100, cruising from 1300 to 1800
    addBurst(in.accelX, 1500, 0.3, 2.0);
    addBurst(in.accelY, 1350, 0.2, 3.0);
    addBurst(in.accelZ, 1520, 0.3, 6.0);
    addBurst(in.accelZ, 1100, 0.3, 6.0);  // while the jerk is on
    const FilteredRecording filtered = filterRecording(in);
    const Ride r = analyseRidesWith(in, filtered).rides.at(0);
    const RideSignals s = rideSignals(filtered, r);
    struct Figure {
        const char* name;
        std::optional<double> value;
        std::optional<SampleSpan> at;
        const std::vector<double>& w;
        std::size_t burst;  // the burst's first sample
    };
    const Figure figures[] = {
        {"x_pp_max", r.xPpMax, r.xPpMaxAt, s.wdX, 1500},
        {"y_pp_max", r.yPpMax, r.yPpMaxAt, s.wdY, 1350},
        {"z_pp_max", r.zPpMax, r.zPpMaxAt, s.wkZ, 1520},
        {"z_nc_pp_max", r.zNcPpMax, r.zNcPpMaxAt, s.wkZ, 1100},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(f.value && f.at);
        // The pair starts in the burst; its end may lie in the slow swing that follows.
        EXPECT_GE(f.at->first + 10, f.burst);
        EXPECT_LE(f.at->first, f.burst + 50);
        // c_j and c_{j+2} are crossings with one between them, and max - min over the pair's
        // samples is the figure.
        const std::size_t first = f.at->first - s.first;
        const std::size_t last = f.at->last - s.first;
        EXPECT_TRUE(crossing(f.w, first));
        EXPECT_TRUE(crossing(f.w, last + 1));
        int between = 0;
        for (std::size_t i = first + 1; i <= last; ++i) between += crossing(f.w, i) ? 1 : 0;
        EXPECT_EQ(between, 1);
        const auto [low, high] =
            std::minmax_element(f.w.begin() + static_cast<std::ptrdiff_t>(first),
                                f.w.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        EXPECT_EQ(*high - *low, *f.value);
    }
}

// One FilteredRecording filled again and again, for recordings longer, shorter, without
// vertical acceleration, without one horizontal axis and whole again, holds what a fresh one
// holds each time, to the last bit.
TEST(FilterRecording, IntoAKeptOneIsWhatAFreshOneHolds) {
    const auto trip = [](std::size_t count, std::size_t start) {
        RideInput in = atRest(count);
        addTrip(in, start, 0.8, 2.0, +1.0);
        for (std::size_t i = 0; i < count; ++i) {
            in.accelX[i] = static_cast<float>(0.02 * std::sin(0.3 * static_cast<double>(i)));
            in.accelY[i] = static_cast<float>(0.01 * std::cos(0.7 * static_cast<double>(i)));
        }
        return in;
    };
    RideInput noVertical = trip(2500, 600);
    noVertical.accelZ.clear();
    RideInput noSideways = trip(2000, 300);
    noSideways.accelX.clear();
    FilteredRecording kept;
    for (const RideInput& in :
         {trip(3000, 1000), trip(1500, 200), noVertical, noSideways, trip(3000, 1000)}) {
        filterRecording(in, kept);
        const FilteredRecording fresh = filterRecording(in);
        const std::size_t count = in.stationSpeed.size();
        EXPECT_EQ(kept.accelZ10, fresh.accelZ10) << count;
        EXPECT_EQ(kept.accelZ1, fresh.accelZ1) << count;
        EXPECT_EQ(kept.weighted.x, fresh.weighted.x) << count;
        EXPECT_EQ(kept.weighted.y, fresh.weighted.y) << count;
        EXPECT_EQ(kept.weighted.z, fresh.weighted.z) << count;
    }
}

TEST(RideSignals, AreEmptyWithoutVerticalAcceleration) {
    RideInput in = atRest(3000);
    addTrip(in, 1000, 0.8, 2.0, +1.0);
    in.accelZ.clear();
    const FilteredRecording filtered = filterRecording(in);
    const RideAnalysis analysis = analyseRidesWith(in, filtered);
    ASSERT_EQ(analysis.rides.size(), 1u);
    const RideSignals s = rideSignals(filtered, analysis.rides[0]);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_TRUE(s.time.empty() && s.height.empty() && s.wdX.empty() && s.wkZ.empty());
    EXPECT_FALSE(s.b1b2.has_value());
}

}  // namespace
