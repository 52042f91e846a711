// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Made-up recordings of lift trips for the analysis tests.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/filters.h"
#include "analysis/rides.h"

namespace trelvo::analysis::test {

inline constexpr double mg = 0.00980665;
inline constexpr double rest = 9.81;

// A recording of `count` samples at rest: gravity on Z, time in steps of 10 ms from 500,
// height climbing by 1 mm a sample, no station speed yet.
inline RideInput atRest(std::size_t count) {
    RideInput in;
    in.accelX.assign(count, 0.0f);
    in.accelZ.assign(count, static_cast<float>(rest));
    in.accelY.assign(count, 0.0f);
    in.stationSpeed.assign(count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        in.time.push_back(500.0f + 10.0f * static_cast<float>(i));
        in.height.push_back(2.0f + 0.001f * static_cast<float>(i));
        in.soundLevel.push_back(static_cast<float>(40.0 + static_cast<double>(i % 7)));
    }
    return in;
}

// A jerk-limited trip: jerk J for 1 s, acceleration A = J for 1 s, jerk -J for 1 s (the
// speed is then 2 A), `cruise` seconds at that speed, and the same backwards; the
// acceleration added to Z from sample `start`, signed by `direction`. The station reports
// 1.6 m/s while the cab moves.
inline void addTrip(RideInput& in, std::size_t start, double jerk, double cruise,
                    double direction) {
    const double a = jerk;
    const auto profile = [&](double t) {  // the acceleration of the first three seconds
        if (t < 1.0) return jerk * t;
        if (t < 2.0) return a;
        if (t < 3.0) return a - jerk * (t - 2.0);
        return 0.0;
    };
    const double length = 6.0 + cruise;
    const auto samples = static_cast<std::size_t>(std::lround(length * 100.0));
    for (std::size_t k = 0; k <= samples; ++k) {
        const double t = static_cast<double>(k) * samplePeriod;
        double value = profile(t);
        if (t > 3.0 + cruise) value = -profile(t - 3.0 - cruise);
        in.accelZ[start + k] = static_cast<float>(rest + direction * value);
        if (k < samples) in.stationSpeed[start + k] = 1.6f;
    }
}

inline void addSine(std::vector<float>& x, double amplitude, double hz) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] += static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) * 0.01));
    }
}

// One trip of a made-up shaft: from a height, up or down by `travel` metres at 1.6 m/s (or
// slower when it is too short to reach that), knocked sideways at the given heights.
struct Trip {
    double from;
    int direction;
    double travel;
    std::vector<double> knocksX;
    std::vector<double> knocksY;
};

inline constexpr std::size_t restBefore = 600;  // samples of rest before each trip and at the end

// A recording of the trips one after the other, with faint noise on X and Y. The height is
// where the cab is; between trips it rests where the last one ended, then where the next one
// begins. A knock is one period of 8 Hz of 0.3 m/s², its middle where the cab passes its
// height.
inline RideInput shaft(const std::vector<Trip>& trips) {
    std::size_t count = restBefore;
    std::vector<std::size_t> starts;
    std::vector<double> jerks, cruises;
    for (const Trip& t : trips) {
        const double jerk = std::min(0.8, t.travel / 6.0);  // 6 J metres without cruising
        jerks.push_back(jerk);
        cruises.push_back((t.travel - 6.0 * jerk) / (2.0 * jerk));
        starts.push_back(count);
        count +=
            static_cast<std::size_t>(std::lround((6.0 + cruises.back()) * 100.0)) + 1 + restBefore;
    }
    RideInput in = atRest(count);
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.003f);
    for (std::size_t i = 0; i < count; ++i) {
        in.accelX[i] = noise(random);
        in.accelY[i] = noise(random);
    }
    std::vector<double> position(count, trips.empty() ? 0.0 : trips[0].from);
    for (std::size_t k = 0; k < trips.size(); ++k) {
        const Trip& t = trips[k];
        addTrip(in, starts[k], jerks[k], cruises[k], t.direction);
        const std::size_t end = k + 1 < trips.size() ? starts[k + 1] : count;
        double v = 0.0;
        double s = t.from;
        for (std::size_t i = starts[k] - restBefore / 2; i < end; ++i) {
            if (i >= starts[k]) {
                v += (static_cast<double>(in.accelZ[i]) - rest) * samplePeriod;
                s += v * samplePeriod;
            }
            position[i] = s;
        }
        const auto knock = [&](std::vector<float>& axis, double height) {
            std::size_t i = starts[k];
            while ((position[i] - height) * t.direction < 0.0) ++i;
            for (std::size_t j = 0; j < 12; ++j) {
                axis[i - 6 + j] +=
                    static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 8.0 *
                                                      static_cast<double>(j) * samplePeriod));
            }
        };
        for (const double h : t.knocksX) knock(in.accelX, h);
        for (const double h : t.knocksY) knock(in.accelY, h);
    }
    for (std::size_t i = 0; i < count; ++i) in.height[i] = static_cast<float>(position[i]);
    return in;
}

}  // namespace trelvo::analysis::test
