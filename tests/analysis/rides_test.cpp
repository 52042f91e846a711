// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/rides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include "analysis/filters.h"
#include "analysis/peak_to_peak.h"
#include "analysis/trips.h"
#include "device/sound_level.h"

namespace {

using namespace trelvo::analysis;
using namespace trelvo::analysis::test;

double gainWd(double hz) { return std::abs(responseAt(weightingWd(), hz)); }
double gainWk(double hz) { return std::abs(responseAt(weightingWk(), hz)); }

// One trip up of 12.8 m: 2.4 m in each 3 s of speeding up and slowing down, 8 m in 5 s at
// 1.6 m/s, with sideways sines on X and Y.
TEST(Rides, TrapezoidTripGivesItsSpeedAccelerationJerkDistanceAndVibration) {
    RideInput in = atRest(4000);
    addTrip(in, 1000, 0.8, 5.0, +1.0);
    addSine(in.accelX, 0.05, 1.6);
    addSine(in.accelY, 0.02, 1.25);
    const RideAnalysis analysis = analyseRides(in);
    ASSERT_EQ(analysis.noRides, NoRides::none);
    ASSERT_EQ(analysis.rides.size(), 1u);
    const Ride& r = analysis.rides[0];

    // The station reports samples 1000 to 2099; the window is 2 s wider on both sides.
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.first, 800u);
    EXPECT_EQ(r.last, 2299u);
    EXPECT_EQ(r.durationS, 15.0);
    EXPECT_EQ(r.startTime, in.time[800]);
    EXPECT_EQ(r.endTime, in.time[2299]);
    EXPECT_EQ(r.startHeight, in.height[800]);
    EXPECT_EQ(r.endHeight, in.height[2299]);
    EXPECT_EQ(r.direction, 1);
    EXPECT_EQ(r.vStationMax, static_cast<double>(1.6f));

    const auto near = [](const std::optional<double>& value, double expected, double relative) {
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, expected, relative * expected);
    };
    near(r.vMax, 1.6, 0.001);
    near(r.v95, 1.6, 0.001);
    near(r.distance, 12.8, 0.002);
    near(r.aMax, 0.8, 0.002);
    near(r.dMax, 0.8, 0.002);
    near(r.a95Acc, 0.8, 0.002);
    near(r.a95Dec, 0.8, 0.002);
    near(r.jerkMax, 0.8, 0.002);
    near(r.xPpMax, 2.0 * 0.05 * gainWd(1.6) / mg, 0.005);
    near(r.xA95, 2.0 * 0.05 * gainWd(1.6) / mg, 0.005);
    near(r.yPpMax, 2.0 * 0.02 * gainWd(1.25) / mg, 0.005);
    near(r.soundMax, 46.0, 1e-9);
    // Levels 40 to 46 dB in equal shares.
    double power = 0.0;
    for (int l = 40; l <= 46; ++l) power += std::pow(10.0, l / 10.0);
    near(r.soundEq, 10.0 * std::log10(power / 7.0), 0.001);

    // The same trip down: the same figures, direction down.
    RideInput down = atRest(4000);
    addTrip(down, 1000, 0.8, 5.0, -1.0);
    const Ride d = analyseRides(down).rides.at(0);
    EXPECT_EQ(d.direction, -1);
    near(d.vMax, 1.6, 0.001);
    near(d.aMax, 0.8, 0.002);
    near(d.dMax, 0.8, 0.002);
    near(d.distance, 12.8, 0.002);
}

// Standing still with the station reporting speed: a vertical sine is all constant
// acceleration, and the 0.5 m limits of the sideways and sound figures are never reached.
TEST(Rides, StandingRideHasVerticalVibrationButNothingThatNeedsOneMetre) {
    RideInput in = atRest(3000);
    std::fill(in.stationSpeed.begin() + 1000, in.stationSpeed.begin() + 1500, 0.1f);
    addSine(in.accelZ, 0.1, 6.3);
    addSine(in.accelX, 0.1, 1.6);
    const Ride r = analyseRides(in).rides.at(0);
    ASSERT_TRUE(r.distance.has_value());
    EXPECT_LT(*r.distance, 1.0);
    ASSERT_TRUE(r.zPpMax.has_value());
    EXPECT_NEAR(*r.zPpMax, 2.0 * 0.1 * gainWk(6.3) / mg, 0.005 * *r.zPpMax);
    EXPECT_FALSE(r.zNcPpMax.has_value());
    EXPECT_FALSE(r.xPpMax.has_value());
    // Where a maximum comes from is known exactly when the maximum is.
    EXPECT_TRUE(r.zPpMaxAt.has_value());
    EXPECT_FALSE(r.zNcPpMaxAt.has_value());
    EXPECT_FALSE(r.xPpMaxAt.has_value());
    EXPECT_FALSE(r.xA95.has_value());
    EXPECT_FALSE(r.yPpMax.has_value());
    EXPECT_FALSE(r.soundMax.has_value());
    EXPECT_FALSE(r.soundEq.has_value());
}

TEST(Rides, RunsOfStationSpeedAreJoinedAcrossShortPausesAndShortOnesDropped) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, std::size_t>> moving;  // [first, last] runs
        NoRides reason;
        std::vector<std::pair<std::size_t, std::size_t>> windows;
        std::vector<bool> cut;  // per window: it touches the first or last sample
    };
    const Case cases[] = {
        {"never moving", {}, NoRides::stationSpeedZero, {}, {}},
        {"under 1 s", {{500, 598}}, NoRides::allRunsTooShort, {}, {}},
        {"exactly 1 s", {{500, 599}}, NoRides::none, {{300, 799}}, {false}},
        {"two halves 99 apart", {{500, 559}, {659, 718}}, NoRides::none, {{300, 918}}, {false}},
        {"two halves 100 apart", {{500, 559}, {660, 719}}, NoRides::allRunsTooShort, {}, {}},
        {"from the first sample", {{0, 149}}, NoRides::none, {{0, 349}}, {true}},
        {"widened to the first sample", {{200, 399}}, NoRides::none, {{0, 599}}, {true}},
        {"one sample short of the first", {{201, 400}}, NoRides::none, {{1, 600}}, {false}},
        {"to the last sample", {{1800, 1999}}, NoRides::none, {{1600, 1999}}, {true}},
        {"one sample short of the last", {{1500, 1798}}, NoRides::none, {{1300, 1998}}, {false}},
        {"two rides",
         {{300, 499}, {1000, 1300}},
         NoRides::none,
         {{100, 699}, {800, 1500}},
         {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RideInput in = atRest(2000);
        for (const auto& [first, last] : c.moving) {
            std::fill(in.stationSpeed.begin() + static_cast<std::ptrdiff_t>(first),
                      in.stationSpeed.begin() + static_cast<std::ptrdiff_t>(last) + 1, 0.3f);
        }
        const RideAnalysis analysis = analyseRides(in);
        EXPECT_EQ(analysis.noRides, c.reason);
        ASSERT_EQ(analysis.rides.size(), c.windows.size());
        for (std::size_t i = 0; i < c.windows.size(); ++i) {
            EXPECT_EQ(analysis.rides[i].number, static_cast<int>(i) + 1);
            EXPECT_EQ(analysis.rides[i].first, c.windows[i].first);
            EXPECT_EQ(analysis.rides[i].last, c.windows[i].second);
            EXPECT_EQ(analysis.rides[i].cut, c.cut[i]);
        }
    }
    EXPECT_EQ(analyseRides(RideInput{}).noRides, NoRides::noStationSpeed);
}

TEST(Rides, FiguresThatCannotBeHadAreEmpty) {
    // A trip that starts at the first sample and has no time at full speed to take V95 from.
    RideInput in = atRest(1200);
    addTrip(in, 0, 0.8, 0.5, +1.0);
    in.time.clear();
    in.soundLevel.resize(10);  // not one per sample: absent
    const Ride r = analyseRides(in).rides.at(0);
    EXPECT_EQ(r.first, 0u);
    EXPECT_FALSE(r.startTime.has_value());
    EXPECT_FALSE(r.endTime.has_value());
    EXPECT_FALSE(r.v95.has_value());
    EXPECT_FALSE(r.soundMax.has_value());
    for (const auto* figure :
         {&r.vMax, &r.distance, &r.aMax, &r.dMax, &r.a95Acc, &r.a95Dec, &r.jerkMax}) {
        ASSERT_TRUE(figure->has_value());
        EXPECT_TRUE(std::isfinite(**figure));
    }
    EXPECT_GT(*r.distance, 1.0);

    // Without vertical acceleration only the window and the station's speed are known.
    in.accelZ.clear();
    const Ride bare = analyseRides(in).rides.at(0);
    EXPECT_EQ(bare.vStationMax, static_cast<double>(1.6f));
    EXPECT_TRUE(bare.startHeight.has_value());
    for (const auto* figure : {&bare.vMax, &bare.distance, &bare.aMax, &bare.jerkMax, &bare.xPpMax,
                               &bare.zPpMax, &bare.zNcPpMax, &bare.soundEq}) {
        EXPECT_FALSE(figure->has_value());
    }
    EXPECT_FALSE(bare.direction.has_value());

    // A window of fewer than 51 samples has no jerk: the whole recording is 50 samples.
    RideInput tiny = atRest(50);
    std::fill(tiny.stationSpeed.begin(), tiny.stationSpeed.end(), 0.5f);
    EXPECT_EQ(analyseRides(tiny).noRides, NoRides::allRunsTooShort);
}

TEST(PeakToPeak, EachCrossingAndTheOneTwoFurtherGiveOneValueWithItsSamplesAndPeak) {
    struct Case {
        std::vector<double> w;
        std::vector<PeakToPeak> values;  // value, c_j, c_{j+2} - 1, sample of largest |w|
    };
    const Case cases[] = {
        {{1, -1, 1, -1}, {{2, 1, 2, 1}}},         // |w| tied: the first
        {{-2, 0, 3, -1, -4, 2}, {{7, 1, 4, 4}}},  // 0 counts as not negative
        {{1, -1, 2, -2, 3, -3}, {{3, 1, 2, 2}, {4, 2, 3, 2}, {5, 3, 4, 4}}},
        {{5, 1, -1, 1, -1}, {{2, 2, 3, 2}}},  // what lies before the first crossing is not counted
        {{1, -1, 1}, {}},
        {{0, 0, 0}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PeakToPeak> got;
        forEachPeakToPeak(c.w.data(), c.w.size(), [&](const PeakToPeak& p) { got.push_back(p); });
        ASSERT_EQ(got.size(), c.values.size());
        std::vector<double> values;
        appendPeakToPeak(c.w.data(), c.w.size(), values);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].value, c.values[i].value);
            EXPECT_EQ(got[i].first, c.values[i].first);
            EXPECT_EQ(got[i].last, c.values[i].last);
            EXPECT_EQ(got[i].peak, c.values[i].peak);
            EXPECT_EQ(values.at(i), c.values[i].value);
        }
    }
}

// Values pooled over two runs: the largest is found across them, and of equal ones the first.
TEST(PeakToPeak, PooledRunsGiveTheFirstOfTheLargestValues) {
    struct Case {
        std::vector<double> w;  // runs 0 .. 3 and 4 .. 7
        double largest;
        std::size_t first, last;
    };
    const Case cases[] = {
        {{1, -1, 1, -1, 1, -1, 1, -1}, 2, 1, 2},
        {{1, -1, 1, -1, 3, -3, 3, -3}, 6, 5, 6},
        {{2, -2, 2, -2, 1, -3, 1, -3}, 4, 1, 2},
    };
    for (const Case& c : cases) {
        PooledPeakToPeak pooled;
        pooled.addRun(c.w.data(), 0, 3);
        pooled.addRun(c.w.data(), 4, 7);
        EXPECT_EQ(pooled.values.size(), 2u);
        EXPECT_EQ(pooled.largest, c.largest);
        EXPECT_EQ(pooled.largestFirst, c.first);
        EXPECT_EQ(pooled.largestLast, c.last);
    }
}

TEST(Percentile95, TakesRankCeilingOf95PercentOfTheCount) {
    std::mt19937 shuffle(7);
    for (const auto& [count, rank] : std::vector<std::pair<std::size_t, double>>{
             {1, 1}, {2, 2}, {19, 19}, {20, 19}, {21, 20}, {100, 95}, {101, 96}, {1000, 950}}) {
        std::vector<double> values(count);
        std::iota(values.begin(), values.end(), 1.0);
        std::shuffle(values.begin(), values.end(), shuffle);
        EXPECT_EQ(percentile95(values), rank) << count;
    }
    std::vector<double> none;
    EXPECT_FALSE(percentile95(none).has_value());
}

TEST(RideInputOf, TakesTheFieldsAndTheSoundLevelOfTheSoundPlot) {
    std::vector<trelvo::Sample> samples(8);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i][trelvo::Sample::time] = static_cast<float>(i) * 0.5f;
        samples[i][trelvo::Sample::accelZ] = 9.8f;
        samples[i][trelvo::Sample::stationSpeed] = 0.1f * static_cast<float>(i);
        samples[i][trelvo::Sample::height] = 3.5f;
        samples[i][trelvo::Sample::sound] = 100.0f;
    }
    samples[5][trelvo::Sample::sound] = 50.0f;  // reference (50 + 150) / 2 = 100
    samples[6][trelvo::Sample::sound] = 150.0f;
    samples[2][trelvo::Sample::sound] = 1000.0f;
    samples[3][trelvo::Sample::sound] = 0.0f;
    const RideInput in = rideInputOf(samples);
    EXPECT_EQ(in.stationSpeed[3], 0.3f);
    EXPECT_EQ(in.time[7], 3.5f);
    EXPECT_EQ(in.accelZ[0], 9.8f);
    EXPECT_EQ(in.height[1], 3.5f);
    ASSERT_EQ(in.soundLevel.size(), 8u);
    EXPECT_EQ(in.soundLevel[0], 0.0f);
    EXPECT_EQ(in.soundLevel[2], 20.0f);
    EXPECT_EQ(in.soundLevel[3], -INFINITY);

    // Six samples: the level is taken against sample 5 alone, as in the plot series.
    samples.resize(6);
    const RideInput six = rideInputOf(samples);
    ASSERT_EQ(six.soundLevel.size(), 6u);
    EXPECT_EQ(six.soundLevel[5], 0.0f);
    EXPECT_EQ(six.soundLevel[4], trelvo::soundLevel(100.0f, 50.0f));
    EXPECT_EQ(six.time.size(), 6u);
    samples.clear();
    EXPECT_TRUE(rideInputOf(samples).soundLevel.empty());
}

// One input written again and again, for recordings longer, shorter, empty (without sound)
// and with it again, holds what a fresh one holds each time: no array keeps values or a length of
// the recording before.
TEST(RideInputOf, IntoAKeptInputIsWhatAFreshOneHolds) {
    RideInput kept;
    for (const std::size_t count : {std::size_t{12}, std::size_t{9}, std::size_t{4}, std::size_t{0},
                                    std::size_t{7}, std::size_t{12}}) {
        std::vector<trelvo::Sample> samples(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto k = static_cast<float>(i + count);
            samples[i][trelvo::Sample::time] = 10.0f * k;
            samples[i][trelvo::Sample::accelX] = 0.01f * k;
            samples[i][trelvo::Sample::accelZ] = 9.8f + 0.1f * k;
            samples[i][trelvo::Sample::accelY] = -0.01f * k;
            samples[i][trelvo::Sample::stationSpeed] = 0.1f * k;
            samples[i][trelvo::Sample::height] = 2.0f + k;
            samples[i][trelvo::Sample::sound] = 100.0f + 7.0f * k;
        }
        rideInputOf(samples, kept);
        const RideInput fresh = rideInputOf(samples);
        EXPECT_EQ(kept.accelX, fresh.accelX) << count;
        EXPECT_EQ(kept.accelZ, fresh.accelZ) << count;
        EXPECT_EQ(kept.accelY, fresh.accelY) << count;
        EXPECT_EQ(kept.stationSpeed, fresh.stationSpeed) << count;
        EXPECT_EQ(kept.height, fresh.height) << count;
        EXPECT_EQ(kept.time, fresh.time) << count;
        EXPECT_EQ(kept.soundLevel, fresh.soundLevel) << count;
        EXPECT_EQ(kept.soundLevel.size(), count) << count;  // none without samples
    }
}

}  // namespace
