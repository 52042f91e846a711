// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trelvo::samples {

// The cab's true state at one sample, from which the recorder's readings are made.
struct CabState {
    double time = 0;          // seconds since the recording began
    double acceleration = 0;  // vertical, m/s², upwards positive
    double speed = 0;         // vertical, m/s, upwards positive
    double height = 0;        // metres
};

// Samples are 10 ms apart.
inline constexpr double sampleInterval = 0.01;

// The cab's states every 10 ms through round trips: at rest, up to a higher floor
// (acceleration rising and falling at a limited jerk, a steady speed, the same way down to
// a stop), a stay, back down to the start, at rest again. Top speed, acceleration, jerk,
// floors and stays are drawn from `seed`. With `samples` = 0 the recording is one round
// trip; otherwise it holds exactly `samples` states: as many round trips as fit, then rest
// (or one round trip cut short, when not even that fits).
std::vector<CabState> planRecording(std::uint64_t seed, std::size_t samples = 0);

// The cab's states every 10 ms as it goes from stop to stop: at rest at `heights[0]`, then a
// trip to each next height in turn and a stay there, trips and stays drawn from `seed` as in
// planRecording. With `samples` = 0 it ends after the last stay; otherwise it holds exactly
// `samples` states, cut short or followed by rest.
std::vector<CabState> planStops(std::uint64_t seed, const std::vector<double>& heights,
                                std::size_t samples = 0);

// What the recorder was connected to. Without the control station it records a station
// speed of 0 throughout; without a height sensor it records the height of the first sample
// throughout.
struct Wiring {
    bool station = true;
    bool height = true;
};

// One 68-byte record of the recorder.
using Record = std::array<std::uint8_t, 68>;

// The records the recorder writes for `states`: gravity plus the cab's acceleration on the
// Z channel, small vibrations on X and Y, angular rates and tilts near zero with noise, the
// station's speed and the height bytes from the true motion, a time counter of 5 µs ticks,
// room temperature, and two sound readings that grow louder while the cab moves. The noise
// is drawn from `seed`: the same seed gives the same bytes. `lateral` scales the sideways
// (X and Y) vibration while the cab moves, for a lift whose guides or rollers wore.
// The noise does not depend on `wiring`: the same states and seed give the same records but for
// the station speed and the height.
std::vector<Record> recordStates(const std::vector<CabState>& states, std::uint64_t seed,
                                 double lateral = 1.0, Wiring wiring = {});

// Writes the recording of `seed` (see planRecording, or planStops when `stops` is not empty) to
// `path` as a .DAT file, through a temporary file renamed into place. False with `error` set
// when it cannot be written.
bool writeRecording(const std::string& path, std::uint64_t seed, std::size_t samples,
                    std::string& error, double lateral = 1.0, Wiring wiring = {},
                    const std::vector<double>& stops = {});

}  // namespace trelvo::samples
