// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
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

// What a recording's rides were found from: the station's speed when it reports any, else the
// cab's height when it moves, else the vertical acceleration.
enum class RideSource {
    station,
    height,
    acceleration,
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

    RideSource source = RideSource::station;
    // The floors of the stops just before and just after the ride (rideFloors); empty where
    // the ride has no such stop or the height never moves.
    std::optional<int> startFloor, endFloor;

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
    // Without station speed: the height moves, but for less than 1 s at a time.
    heightRunsTooShort,
    // Without station speed and with the height still: the acceleration has pushes, but none
    // is followed within 120 s by one of the other sign.
    unpairedPulses,
};
// stationSpeedZero also means that neither the height nor the acceleration shows the cab
// moving: the recording never moves.

struct RideAnalysis {
    std::vector<Ride> rides;
    NoRides noRides = NoRides::noStationSpeed;
    RideSource source = RideSource::station;  // what the rides were found from, or last sought in
};

struct FilteredRecording;  // analysis/ride_signals.h

// The rides of a recording and their figures. Plain computation on the arguments: safe to
// run on any thread, once per recording. The figures of each ride are those of its
// rideSignals (analysis/ride_signals.h).
//
// The rides are the runs of station speed above 0; when the station speed is 0 throughout,
// the runs in which the height moves; when the height does not move either, the pushes of
// the vertical acceleration (LP1 of the filtered recording, which the figures use too) paired
// with a push the other way. They are windowed and measured the same way whatever they were
// found from; v_station_max is empty for those not found from the station.
//
// analyseRides filters the recording itself, and only when it needs to: to look for rides in
// the acceleration, or to measure the rides found. analyseRidesWith takes `filtered`, which
// must be filterRecording(input), so that a caller that needs the filtered signals for more
// (the ride signals, the guide-rail joints) filters only once. `lowestFloor` is the number of
// the lowest floor the cab stops at (a lift card may say -1 or 0); the floors above it count
// on from there.
RideAnalysis analyseRides(const RideInput& input, int lowestFloor = 1);
RideAnalysis analyseRidesWith(const RideInput& input, const FilteredRecording& filtered,
                              int lowestFloor = 1);

// The recording's samples at rest between rides: the maximal runs outside every span of
// `moving` (sorted, as the rides were found), each of at least 1 s, and each with its height,
// the median of `height` over it.
struct Stop {
    SampleSpan span;
    double height = 0.0;
};
std::vector<Stop> findStops(const std::vector<SampleSpan>& moving, std::span<const float> height);

// The floor of each stop: the stop heights sorted, a new level wherever the next is more than
// 0.5 m above the one before, the levels numbered from `lowestFloor` up.
std::vector<int> stopFloors(const std::vector<Stop>& stops, int lowestFloor);

// The value at 1-based rank ceil(0.95 m) of the m values in ascending order; empty for none.
// Reorders `values`.
std::optional<double> percentile95(std::vector<double>& values);

}  // namespace trelvo::analysis
