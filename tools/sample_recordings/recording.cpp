// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample_recordings/recording.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

#include "system/atomic_file.h"

namespace trelvo::samples {

namespace {

constexpr double gravity = 9.8;
// Trip distances and starting heights are whole multiples of this.
constexpr double floorHeight = 3.0;

// Random numbers that are the same on every platform for the same seed: the engine is
// fully specified, and the distributions are our own.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Keeps the top 53 bits and multiplies by 2⁻⁵³, giving an evenly spaced value in [0, 1) that a
    // double holds exactly.
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    double normal(double sigma) {
        // Box–Muller; 1 - u keeps the logarithm's argument above 0.
        const double u = 1.0 - uniform(), v = uniform();
        return sigma * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
    }

private:
    // The standard fixes this engine's sequence, so a seed gives the same numbers everywhere.
    std::mt19937_64 engine_;
};

// One trip's limits: top speed (m/s), acceleration (m/s²) and jerk (m/s³).
struct Limits {
    double speed, acceleration, jerk;
};

// The vertical acceleration of a jerk-limited trip over `distance` metres at time t after
// its start, upwards positive, and the trip's duration.
class TripProfile {
public:
    // The profile is built for the absolute distance, and the sign is applied afterwards in
    // acceleration().
    TripProfile(double distance, Limits limits) : sign_(distance < 0 ? -1.0 : 1.0) {
        const double d = std::abs(distance);
        double v = limits.speed, a = limits.acceleration;
        const double j = limits.jerk;
        // Short trips never reach the top speed: lower it until the two ramps fit.
        for (;;) {
            // Acceleration is capped at √(v·j), the most that jerk alone can reach on the way to
            // v. Ramp distance is the ramp time (v/a + a/j) times the mean speed v/2. For example,
            // v = 1.5, a = 0.8 and j = 1.0 give a ramp of about 2.01 m, so a 9 m trip cruises for
            // about 3.33 s.
            a = std::min(limits.acceleration, std::sqrt(v * j));
            const double ramp = v * (v / a + a / j) / 2.0;
            if (2.0 * ramp <= d) {
                cruise_ = (d - 2.0 * ramp) / v;
                break;
            }
            // Each pass lowers the top speed by 5 % until both ramps fit in the distance.
            v *= 0.95;
        }
        jerk_ = j;
        accel_ = a;
        jerkTime_ = a / j;
        // The stretch of constant acceleration; it is zero when a was capped at √(v·j).
        accelTime_ = v / a - jerkTime_;
    }

    double duration() const { return 2.0 * ramp() + cruise_; }

    double acceleration(double t) const {
        if (t < 0 || t >= duration()) return 0.0;
        // The first ramp speeds the cab up in the trip's direction, and the second, mirrored,
        // slows it down.
        if (t < ramp()) return sign_ * rampAcceleration(t);
        if (t < ramp() + cruise_) return 0.0;
        return -sign_ * rampAcceleration(t - ramp() - cruise_);
    }

private:
    double sign_;
    double jerk_ = 0, accel_ = 0, jerkTime_ = 0, accelTime_ = 0, cruise_ = 0;

    double ramp() const { return 2.0 * jerkTime_ + accelTime_; }
    double rampAcceleration(double t) const {
        if (t < jerkTime_) return jerk_ * t;
        if (t < jerkTime_ + accelTime_) return accel_;
        // Rounding at the end of a ramp could leave a slightly negative value, so it is held at 0.
        return std::max(0.0, accel_ - jerk_ * (t - jerkTime_ - accelTime_));
    }
};

void appendRest(std::vector<CabState>& states, double seconds) {
    // Rest keeps the last height, or 0 when nothing has been recorded yet.
    const double height = states.empty() ? 0.0 : states.back().height;
    // Rounded to the nearest whole sample.
    const auto count = static_cast<std::size_t>(std::lround(seconds / sampleInterval));
    for (std::size_t k = 0; k < count; ++k) {
        // Times come from the index, so they stay evenly spaced across every appended piece.
        states.push_back({static_cast<double>(states.size()) * sampleInterval, 0.0, 0.0, height});
    }
}

// Integrates the trip's acceleration in fine steps into speed and height, one state per
// sample, until the cab stands again.
void appendTrip(std::vector<CabState>& states, double distance, Limits limits) {
    // states must not be empty, since the trip starts from the last state's height.
    const TripProfile trip(distance, limits);
    constexpr int substeps = 10;
    constexpr double h = sampleInterval / substeps;
    double speed = 0.0, height = states.back().height, t = 0.0;
    // Rounded up, so the last sample lies at or after the trip's end, where the acceleration is 0.
    const auto count = static_cast<std::size_t>(std::ceil(trip.duration() / sampleInterval));
    for (std::size_t k = 0; k < count; ++k) {
        for (int s = 0; s < substeps; ++s) {
            // Trapezoid steps: speed from the mean of two accelerations, then height from the mean
            // of two speeds.
            const double a0 = trip.acceleration(t), a1 = trip.acceleration(t + h);
            const double next = speed + (a0 + a1) / 2.0 * h;
            height += (speed + next) / 2.0 * h;
            speed = next;
            t += h;
        }
        states.push_back({static_cast<double>(states.size()) * sampleInterval, trip.acceleration(t),
                          speed, height});
    }
    states.back().speed = 0.0;  // the trip has ended: only rounding was left
}

// Limits drawn for one trip.
Limits drawLimits(Random& random) {
    // Top speed 1–2 m/s, acceleration 0.6–1 m/s² and jerk 0.8–1.5 m/s³.
    return {random.uniform(1.0, 2.0), random.uniform(0.6, 1.0), random.uniform(0.8, 1.5)};
}

// Exactly `samples` states: cut short, or followed by rest.
void fitTo(std::vector<CabState>& states, std::size_t samples) {
    // Rest is rounded to whole samples, so resize settles the exact count either way.
    if (states.size() < samples) {
        appendRest(states, static_cast<double>(samples - states.size()) * sampleInterval);
    }
    states.resize(samples);
}

void appendRoundTrip(std::vector<CabState>& states, Random& random) {
    const Limits limits = drawLimits(random);
    // The flooring gives 3 to 9 floors, that is 9 to 27 m.
    const double distance = floorHeight * std::floor(random.uniform(3.0, 10.0));
    appendRest(states, random.uniform(2.0, 4.0));
    appendTrip(states, distance, limits);
    appendRest(states, random.uniform(3.0, 6.0));
    appendTrip(states, -distance, limits);
    appendRest(states, random.uniform(2.0, 4.0));
}

void putLE16(Record& r, int at, std::uint16_t v) {
    r[at] = static_cast<std::uint8_t>(v & 0xFF);
    r[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void putBE16(Record& r, int at, std::uint16_t v) {
    r[at] = static_cast<std::uint8_t>(v >> 8);
    r[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}
void putLE32(Record& r, int at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) r[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A reading on a signed 16-bit channel whose full scale is ±`fullScale`.
std::uint16_t channel(double value, double fullScale) {
    // For example, half of full scale gives 16384. The clamp keeps a full-scale positive value at
    // 32767.
    const double raw = std::clamp(std::round(value / fullScale * 32768.0), -32768.0, 32767.0);
    // Going through int16 stores a negative reading as its two's-complement bit pattern.
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(raw));
}

}  // namespace

std::vector<CabState> planRecording(std::uint64_t seed, std::size_t samples) {
    Random random(seed);
    // The cab starts at rest on a floor near the bottom of the shaft.
    const double start = floorHeight * std::floor(random.uniform(0.0, 4.0));
    std::vector<CabState> states{{0.0, 0.0, 0.0, start}};
    appendRoundTrip(states, random);
    if (samples == 0) return states;
    // When even one round trip is too long, it is cut to the requested size.
    if (states.size() > samples) {
        states.resize(samples);
        return states;
    }
    // Round trips are added as long as the whole trip fits. The first one that does not is
    // dropped, and the rest of the samples is filled with rest.
    for (;;) {
        std::vector<CabState> longer = states;
        appendRoundTrip(longer, random);
        if (longer.size() > samples) break;
        states = std::move(longer);
    }
    fitTo(states, samples);
    return states;
}

std::vector<CabState> planStops(std::uint64_t seed, const std::vector<double>& heights,
                                std::size_t samples) {
    Random random(seed);
    // With no heights the cab stands at 0 and only the opening rest is recorded.
    std::vector<CabState> states{{0.0, 0.0, 0.0, heights.empty() ? 0.0 : heights.front()}};
    appendRest(states, random.uniform(2.0, 4.0));
    for (std::size_t k = 1; k < heights.size(); ++k) {
        // Measured from the integrated height, so the next trip also takes up any drift left by
        // the last one.
        const double distance = heights[k] - states.back().height;
        // A stop at the current height gets no trip, only the rest that follows.
        if (distance != 0.0) appendTrip(states, distance, drawLimits(random));
        appendRest(states, random.uniform(3.0, 6.0));
    }
    if (samples != 0) fitTo(states, samples);
    return states;
}

std::vector<Record> recordStates(const std::vector<CabState>& states, std::uint64_t seed,
                                 double lateral, Wiring wiring) {
    // A second generator, seeded differently, so that the sensor noise does not repeat the draws
    // that planned the rides.
    Random random(seed ^ 0x9E3779B97F4A7C15ull);
    // What this recorder's sensors read when all is still.
    const double biasX = random.uniform(-0.03, 0.03), biasY = random.uniform(-0.03, 0.03);
    const double tiltOffset[3] = {random.uniform(-0.6, 0.6), random.uniform(-0.6, 0.6),
                                  random.uniform(-0.6, 0.6)};
    const double roomTemperature = random.uniform(19.0, 24.0);
    const double quietSound = random.uniform(250.0, 400.0);

    std::vector<Record> records(states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        const CabState& s = states[i];
        Record& r = records[i];
        r.fill(0);
        // A state counts as moving when either its speed or its acceleration is nonzero.
        const bool moving = s.speed != 0.0 || s.acceleration != 0.0;
        const double vibration = moving ? 0.05 : 0.015;
        // The lateral factor scales the sideways noise only while moving.
        const double sideways = moving ? vibration * lateral : vibration;

        const auto ticks = static_cast<std::uint32_t>(i * 2000);  // 5 µs per tick
        putLE32(r, 0, ticks);
        putLE32(r, 12, ticks);
        // The counter wraps at 16 bits.
        putLE16(r, 24, static_cast<std::uint16_t>((i * 10) & 0xFFFF));  // milliseconds

        constexpr double accelScale = 16.0 * gravity;
        putLE16(r, 4, channel(biasX + random.normal(sideways), accelScale));
        // The vertical channel reads gravity plus the cab's own acceleration.
        putLE16(r, 6, channel(gravity + s.acceleration + random.normal(vibration), accelScale));
        putLE16(r, 8, channel(biasY + random.normal(sideways), accelScale));

        // The temperature drifts up by 0.2 per minute on top of the room value.
        const double temperature = roomTemperature + 0.2 * s.time / 60.0 + random.normal(0.05);
        putLE16(r, 10, channel(temperature - 36.53, 96.38));

        for (int axis = 0; axis < 3; ++axis) {
            putLE16(r, 16 + 2 * axis, channel(random.normal(moving ? 0.4 : 0.12), 2000.0));
            const double sway = moving ? 0.05 * std::sin(2.0 * M_PI * 0.7 * s.time + axis) : 0.0;
            putLE16(r, 28 + 2 * axis,
                    channel(tiltOffset[axis] + sway + random.normal(0.02), 180.0));
        }

        const double speed = wiring.station ? std::abs(s.speed) : 0.0;
        // Tenths of m/s, capped at 255: 1.5 m/s is stored as 15.
        r[36] = static_cast<std::uint8_t>(std::min(255.0, std::round(speed * 10.0)));
        const double height = wiring.height ? s.height : states.front().height;
        // Tenths of a metre, split into whole metres and tenths. For example, 12.3 m gives 123,
        // stored as 12 and 3. The clamp at 2559 matches 255.9 m.
        const auto tenths = static_cast<int>(std::clamp(std::round(height * 10.0), 0.0, 2559.0));
        r[37] = static_cast<std::uint8_t>(tenths / 10);
        r[38] = static_cast<std::uint8_t>(tenths % 10);

        // The machinery is louder the faster the cab goes.
        const double decibels = moving ? 4.0 + 8.0 * std::min(std::abs(s.speed) / 1.5, 1.0) : 0.0;
        const double level = quietSound * std::pow(10.0, decibels / 20.0);
        for (const int at : {42, 44}) {
            // Each of the two readings gets its own noise and is stored big-endian, unlike the
            // other channels.
            const double reading = level * (1.0 + random.normal(0.05));
            putBE16(r, at,
                    static_cast<std::uint16_t>(std::clamp(std::round(reading), 1.0, 65535.0)));
        }
    }
    return records;
}

bool writeRecording(const std::string& path, std::uint64_t seed, std::size_t samples,
                    std::string& error, double lateral, Wiring wiring,
                    const std::vector<double>& stops) {
    // A list of stops replaces the round trips.
    const std::vector<CabState> states =
        stops.empty() ? planRecording(seed, samples) : planStops(seed, stops, samples);
    const std::vector<Record> records = recordStates(states, seed, lateral, wiring);
    return platform::writeFileAtomically(
        path,
        [&](std::ostream& out) {
            for (const Record& r : records) {
                out.write(reinterpret_cast<const char*>(r.data()),
                          static_cast<std::streamsize>(r.size()));
            }
            // The writer keeps the file only when the stream is still good after every record.
            return static_cast<bool>(out);
        },
        error);
}

}  // namespace trelvo::samples
