// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "device/sample.h"

namespace trelvo::analysis {

// What the ride figures are computed from: one value per sample, in sample order. The
// station speed sets the number of samples N; any other array whose length is not N (an
// empty one, for instance) counts as absent, and so do the figures that need it.
struct RideInput {
    std::vector<float> accelX;        // m/s², gravity included
    std::vector<float> accelZ;        // m/s², vertical
    std::vector<float> accelY;        // m/s²
    std::vector<float> stationSpeed;  // m/s, as the control station reported it
    std::vector<float> height;        // m
    std::vector<float> time;          // the recorder's time counter, shown as ms
    std::vector<float> soundLevel;    // dB; a value that is not finite counts as none
};

// The input of a recording from its decoded samples: the fields of the same names and the
// sound level of every sample as the sound plot shows it (none for fewer than 7 samples).
RideInput rideInputOf(const std::vector<Sample>& decodedSamples);

// The same, written into `input`, whose arrays keep their room: a caller that analyses
// recording after recording (one worker of many) keeps one RideInput and touches no fresh
// memory for it once it has seen a recording as long.
void rideInputOf(const std::vector<Sample>& decodedSamples, RideInput& input);

// Samples first .. last, both included.
struct SampleSpan {
    std::size_t first = 0;
    std::size_t last = 0;

    bool operator==(const SampleSpan&) const = default;
};

// One ride. Every figure that cannot be had is empty, never 0 or NaN; a figure that is
// there is finite.
struct Ride {
    int number = 0;         // 1, 2, ... in time order
    std::size_t first = 0;  // the window: first and last sample index in the recording
    std::size_t last = 0;
    double durationS = 0.0;  // number of samples of the window × 0.01 s
    // The window touches the recording's first or last sample: the ride may have begun before
    // the recording or gone on after it, so the drift correction's rest at both ends, and the
    // figures, are not to be trusted.
    bool cut = false;

    // The recording's own values at the window's first and last sample.
    std::optional<float> startTime;
    std::optional<float> endTime;
    std::optional<float> startHeight;
    std::optional<float> endHeight;

    std::optional<int> direction;  // +1 up, -1 down
    std::optional<double> distance;

    std::optional<double> vMax, v95, vStationMax;      // m/s
    std::optional<double> aMax, a95Acc, dMax, a95Dec;  // m/s²
    std::optional<double> jerkMax;                     // m/s³
    std::optional<double> xPpMax, xA95, yPpMax, yA95;  // mg
    std::optional<double> zPpMax, zA95, zNcPpMax;      // mg
    std::optional<double> soundMax, soundEq;           // dB

    // Where each peak-to-peak maximum comes from: the recording's samples c_j and
    // c_{j+2} - 1 of the crossing pair that gave it (the first such pair when two give the
    // same value). Set exactly when the figure is.
    std::optional<SampleSpan> xPpMaxAt, yPpMaxAt, zPpMaxAt, zNcPpMaxAt;
};

// Why a recording has no rides.
enum class NoRides {
    none,              // it has rides
    noStationSpeed,    // there is no station speed at all
    stationSpeedZero,  // the station speed is never above 0
    allRunsTooShort,   // the station speed is above 0 only for less than 1 s at a time
};

struct RideAnalysis {
    std::vector<Ride> rides;
    NoRides noRides = NoRides::noStationSpeed;
};

struct FilteredRecording;  // analysis/ride_signals.h

// The rides of a recording and their figures. Plain computation on the arguments: safe to
// run on any thread, once per recording. The figures of each ride are those of its
// rideSignals (analysis/ride_signals.h). analyseRides filters the recording itself (and not
// at all when it has no rides); analyseRidesWith takes `filtered`, which must be
// filterRecording(input), so that a caller that needs the filtered signals for more (the
// ride signals, the guide-rail joints) filters only once.
RideAnalysis analyseRides(const RideInput& input);
RideAnalysis analyseRidesWith(const RideInput& input, const FilteredRecording& filtered);

// The value at 1-based rank ceil(0.95 m) of the m values in ascending order; empty for none.
// Reorders `values`.
std::optional<double> percentile95(std::vector<double>& values);

}  // namespace trelvo::analysis
