// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The signals of one ride over its window, cut from the filtered signals of its recording.
// They are the very arrays that the ride figures are computed from (analyseRides takes its
// figures from them), for plots that overlay rides and for sheets of one ride. No GUI calls.
//
// A recording is filtered once:
//     const FilteredRecording filtered = filterRecording(input);
//     const RideAnalysis rides = analyseRidesWith(input, filtered);
//     const RideSignals one = rideSignals(filtered, rides.rides[i]);
// filterRecording is the larger part of what a ride analysis costs; cutting one ride's signals
// from it is cheap (tens of microseconds for a ride of 20 s).

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/rides.h"
#include "analysis/vibration.h"

namespace trelvo::analysis {

// The filtered signals of a whole recording, one value per sample. Every filter runs forward
// over the whole recording from its first sample, started settled (filterSettled). An array
// is empty when the input it comes from is absent. Once made it no longer needs the input;
// it takes 40 bytes per sample.
struct FilteredRecording {
    std::vector<double> accelZ10;  // LP10(accelZ), m/s²: acceleration, speed and height
    std::vector<double> accelZ1;   // LP1(accelZ), m/s²: where the acceleration is constant
    VibrationSignals weighted;     // Wd(accelX), Wd(accelY), Wk(accelZ) in mg
};

FilteredRecording filterRecording(const RideInput& input);

// The same, written into `filtered`, whose arrays keep their room (see rideInputOf).
void filterRecording(const RideInput& input, FilteredRecording& filtered);

// One ride's signals over its window of n samples, index k = 0 … n - 1 counted from the
// window's first sample (the recording's sample first + k).
struct RideSignals {
    std::size_t first = 0;  // the recording's sample at k = 0

    // n values each, in the direction of travel up being positive; all empty (and the marks
    // below 0 and empty) when the recording has no vertical acceleration.
    std::vector<double> time;          // s from the start of motion: (k - t5a) · 0.01
    std::vector<double> height;        // m: H0 + s[k], H0 the recording's height at k = 0;
                                       // empty when the ride has no start height
    std::vector<double> displacement;  // s[k], m from the window's first sample
    std::vector<double> speed;         // v[k], m/s, corrected to rest at both ends
    std::vector<double> acceleration;  // a[k], m/s²: LP10(accelZ) less the rest level

    // The weighted vibration over the window in mg, n values each; an axis is empty when the
    // recording lacks its acceleration, and all are without vertical acceleration.
    std::vector<double> wdX;
    std::vector<double> wdY;
    std::vector<double> wkZ;

    // Marks, as indices k: the top speed |v| (the first such k), and the first and last k
    // at which |v| reaches 5 % and 95 % of it.
    std::size_t kmax = 0;
    std::size_t t5a = 0, t95a = 0, t95d = 0, t5d = 0;
    // B1-B2: from 0.5 m after the cab starts to 0.5 m before it stops; none when it travels
    // less than 1 m. The horizontal vibration and the sound level are taken over it.
    std::optional<SampleSpan> b1b2;
    // The non-constant part of the acceleration as runs of k in time order; the rest of the
    // window is the constant-acceleration part.
    std::vector<SampleSpan> nonConstant;

    // n, or 0 without vertical acceleration.
    std::size_t size() const { return speed.size(); }
};

// The signals of `ride`, one of the rides that analyseRides found in the recording that
// `filtered` was made from. The second form fills `out`, reusing its arrays' room, for
// callers that go through many rides.
RideSignals rideSignals(const FilteredRecording& filtered, const Ride& ride);
void rideSignals(const FilteredRecording& filtered, const Ride& ride, RideSignals& out);

}  // namespace trelvo::analysis
