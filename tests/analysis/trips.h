// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Made-up recordings of lift trips for the analysis tests.

#include <cmath>
#include <cstddef>
#include <numbers>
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

}  // namespace trelvo::analysis::test
