// SPDX-License-Identifier: GPL-3.0-or-later
// Ride finding and the figures of each ride.
//
// Sections: constants and small helpers; the recording's input from decoded samples; the
// 95th percentile; finding the rides (from the station speed, the height or the
// acceleration); the figures of one ride; the analysis of a recording; stops and floors.

#include "analysis/rides.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "analysis/peak_to_peak.h"
#include "analysis/ride_motion.h"
#include "analysis/ride_signals.h"
#include "analysis/slopes.h"
#include "analysis/vibration.h"
#include "device/large_block.h"
#include "device/sound_level.h"

namespace trelvo::analysis {

namespace {

constexpr std::size_t shortestRide = 100;  // a ride lasts at least 1 s
constexpr std::size_t longestPause = 100;  // runs closer than 1 s are one ride
constexpr std::size_t windowMargin = 200;  // 2 s of rest around each ride
constexpr std::size_t v95Margin = 100;     // V95 leaves out 1 s at either end
constexpr std::size_t jerkHalfWidth = 25;  // jerk: slope over 0.5 s

// Rides without station speed.
constexpr std::size_t heightReach = 50;          // moving: the height 0.5 s either side …
constexpr double movingHeight = 0.2;             // … differs by 0.2 m or more
constexpr double pulseLevel = 0.08;              // m/s² away from the rest level
constexpr std::size_t shortestPulse = 50;        // pushes last 0.5 s; closer ones are one
constexpr std::size_t longestPulseGap = 12'000;  // a push's partner starts within 120 s

// Floors.
constexpr std::size_t shortestStop = 100;  // a stop lasts at least 1 s
constexpr double levelStep = 0.5;          // stops more than 0.5 m apart are different levels

std::optional<double> finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

// --- The recording's input ---

RideInput rideInputOf(const std::vector<Sample>& decodedSamples) {
    RideInput input;
    rideInputOf(decodedSamples, input);
    return input;
}

void rideInputOf(const std::vector<Sample>& decodedSamples, RideInput& input) {
    const std::size_t n = decodedSamples.size();
    for (std::vector<float>* array : {&input.accelX, &input.accelZ, &input.accelY,
                                      &input.stationSpeed, &input.height, &input.time}) {
        resizeLarge(*array, n);
    }
    const std::optional<float> reference = soundReference(decodedSamples);
    resizeLarge(input.soundLevel, reference ? n : 0);
    // One pass over the samples, which are large.
    for (std::size_t i = 0; i < n; ++i) {
        const Sample& s = decodedSamples[i];
        input.accelX[i] = s[Sample::accelX];
        input.accelZ[i] = s[Sample::accelZ];
        input.accelY[i] = s[Sample::accelY];
        input.stationSpeed[i] = s[Sample::stationSpeed];
        input.height[i] = s[Sample::height];
        input.time[i] = s[Sample::time];
        if (reference) input.soundLevel[i] = soundLevel(s[Sample::sound], *reference);
    }
}

// --- The 95th percentile ---

std::optional<double> percentile95(std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    const std::size_t rank = (95 * values.size() + 99) / 100;  // ceil(0.95 m), exactly
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    std::nth_element(values.begin(), nth, values.end());
    return *nth;
}

// --- Finding the rides ---

namespace {

struct Span {
    std::size_t first = 0;
    std::size_t last = 0;
};

// The maximal runs of samples i < count where moving(i), joined when fewer than `pause`
// samples separate them, then those shorter than `shortest` dropped. `any` tells whether
// moving(i) held anywhere.
template <typename Moving>
std::vector<Span> joinedRuns(std::size_t count, Moving moving, std::size_t pause,
                             std::size_t shortest, bool& any) {
    std::vector<Span> runs;
    for (std::size_t i = 0; i < count; ++i) {
        if (!moving(i)) continue;
        if (!runs.empty() && i - runs.back().last - 1 < pause) {
            runs.back().last = i;
        } else {
            runs.push_back({i, i});
        }
    }
    any = !runs.empty();
    std::erase_if(runs, [&](const Span& r) { return r.last - r.first + 1 < shortest; });
    return runs;
}

// The cab moved at least 0.2 m within the second around sample i.
struct MovingByHeight {
    std::span<const float> height;
    bool operator()(std::size_t i) const {
        const std::size_t n = height.size();
        const std::size_t later = std::min(i + heightReach, n - 1);
        const std::size_t earlier = i >= heightReach ? i - heightReach : 0;
        return std::fabs(static_cast<double>(height[later]) - height[earlier]) >= movingHeight;
    }
};

bool heightMoves(std::span<const float> height) {
    const MovingByHeight moving{height};
    for (std::size_t i = 0; i < height.size(); ++i) {
        if (moving(i)) return true;
    }
    return false;
}

// The runs of a recording without station speed from its vertical acceleration `lp1`
// (LP1(accelZ)): its pushes away from the median, a push paired with the next when that has
// the other sign and starts at most 120 s after it ends.
std::vector<Span> pulseRuns(std::span<const double> lp1, bool& anyPulse) {
    const std::size_t n = lp1.size();
    const double g = median(lp1);
    bool anyUp = false;
    bool anyDown = false;
    const std::vector<Span> up = joinedRuns(
        n, [&](std::size_t i) { return lp1[i] - g >= pulseLevel; }, shortestPulse, shortestPulse,
        anyUp);
    const std::vector<Span> down = joinedRuns(
        n, [&](std::size_t i) { return lp1[i] - g <= -pulseLevel; }, shortestPulse, shortestPulse,
        anyDown);
    anyPulse = !up.empty() || !down.empty();
    struct Pulse {
        Span span;
        bool up;
    };
    std::vector<Pulse> pulses;
    pulses.reserve(up.size() + down.size());
    for (const Span& s : up) pulses.push_back({s, true});
    for (const Span& s : down) pulses.push_back({s, false});
    std::sort(pulses.begin(), pulses.end(),
              [](const Pulse& a, const Pulse& b) { return a.span.first < b.span.first; });
    std::vector<Span> runs;
    for (std::size_t p = 0; p + 1 < pulses.size(); ++p) {
        const Pulse& first = pulses[p];
        const Pulse& second = pulses[p + 1];
        if (first.up != second.up && second.span.first > first.span.last &&
            second.span.first - first.span.last - 1 <= longestPulseGap) {
            runs.push_back({first.span.first, second.span.last});
            ++p;  // both are used up
        }
    }
    return runs;
}

// --- The figures of one ride ---

// The largest of the pooled values and where it lies in the recording, when it is finite;
// `first` is the recording's sample of the signal's index 0.
void maximum(const PooledPeakToPeak& peaks, std::size_t first, std::optional<double>& max,
             std::optional<SampleSpan>& where) {
    if (peaks.values.empty() || !std::isfinite(peaks.largest)) return;
    max = peaks.largest;
    where = SampleSpan{first + peaks.largestFirst, first + peaks.largestLast};
}

// Max and A95 of the peak-to-peak values, in mg, of w over the samples of `part`.
void vibration(const RideSignals& signals, std::span<const double> w, SampleSpan part,
               std::optional<double>& max, std::optional<double>& a95,
               std::optional<SampleSpan>& where) {
    PooledPeakToPeak peaks;
    peaks.addRun(w.data(), part.first, part.last);
    maximum(peaks, signals.first, max, where);
    if (const auto p = percentile95(peaks.values)) a95 = finite(*p);
}

// The weighted vibration over a ride's window, as rideSignals has it.
struct WindowVibration {
    std::span<const double> wdX, wdY, wkZ;
};

// The figures that come from the vertical acceleration: speed, acceleration, jerk, the
// vibration and the sound level, all from the ride's signals.
void motionFigures(const RideInput& input, const RideSignals& w, const WindowVibration& vib,
                   std::size_t count, Ride& ride) {
    const std::size_t first = ride.first;
    const std::size_t n = w.size();
    const std::vector<double>& a = w.acceleration;
    const std::vector<double>& v = w.speed;
    const std::vector<double>& s = w.displacement;

    double vmax = 0.0;
    for (std::size_t k = 0; k < n; ++k) vmax = std::max(vmax, std::fabs(v[k]));
    if (!std::isfinite(vmax)) return;
    const std::size_t kmax = w.kmax;
    const double distance = std::fabs(s[n - 1]);
    const int d = v[kmax] > 0.0 ? 1 : v[kmax] < 0.0 ? -1 : 0;
    ride.vMax = vmax;
    ride.distance = finite(distance);
    if (d != 0) ride.direction = d;

    std::vector<double> values;
    const auto magnitudes = [&](const std::vector<double>& x, std::size_t lo, std::size_t hi) {
        values.clear();
        for (std::size_t k = lo; k <= hi; ++k) values.push_back(std::fabs(x[k]));
        const std::optional<double> p = percentile95(values);
        return p ? finite(*p) : std::nullopt;
    };
    if (w.t95a + v95Margin + v95Margin <= w.t95d) {
        ride.v95 = magnitudes(v, w.t95a + v95Margin, w.t95d - v95Margin);
    }
    ride.a95Acc = magnitudes(a, w.t5a, w.t95a);
    ride.a95Dec = magnitudes(a, w.t95d, w.t5d);
    if (d != 0) {
        double aMax = -INFINITY;
        for (std::size_t k = 0; k <= kmax; ++k) aMax = std::max(aMax, d * a[k]);
        double dMax = -INFINITY;
        for (std::size_t k = kmax; k < n; ++k) dMax = std::max(dMax, -d * a[k]);
        ride.aMax = finite(aMax);
        ride.dMax = finite(dMax);
    }

    if (n >= 2 * jerkHalfWidth + 1) {
        double jerk = 0.0;
        for (const double j :
             centredSlopes(a, jerkHalfWidth, n - 1 - jerkHalfWidth, jerkHalfWidth)) {
            jerk = std::max(jerk, std::fabs(j));
        }
        ride.jerkMax = finite(jerk);
    }

    if (const std::optional<SampleSpan> inner = w.b1b2) {
        if (!vib.wdX.empty()) vibration(w, vib.wdX, *inner, ride.xPpMax, ride.xA95, ride.xPpMaxAt);
        if (!vib.wdY.empty()) vibration(w, vib.wdY, *inner, ride.yPpMax, ride.yA95, ride.yPpMaxAt);
        const std::span<const float> level = present(input.soundLevel, count);
        double top = -INFINITY;
        std::vector<double> levels;
        for (std::size_t k = inner->first; k <= inner->last && !level.empty(); ++k) {
            const float l = level[first + k];
            if (std::isfinite(l)) {
                levels.push_back(l);
                top = std::max(top, static_cast<double>(l));
            }
        }
        if (!levels.empty()) {
            // The energy mean, taken relative to the loudest value so that no power overflows.
            double power = 0.0;
            const double perDecibel = std::numbers::ln10 / 10.0;  // 10^(x/10) = e^(x ln10 / 10)
            for (const double l : levels) power += std::exp((l - top) * perDecibel);
            ride.soundMax = finite(top);
            ride.soundEq =
                finite(top + 10.0 * std::log10(power / static_cast<double>(levels.size())));
        }
    }

    // Vertical vibration in and out of the constant-acceleration part, run by run.
    if (vib.wkZ.empty()) return;
    PooledPeakToPeak constant;
    PooledPeakToPeak other;
    std::size_t next = 0;  // the first sample not yet taken
    for (const SampleSpan& run : w.nonConstant) {
        if (next < run.first) constant.addRun(vib.wkZ.data(), next, run.first - 1);
        other.addRun(vib.wkZ.data(), run.first, run.last);
        next = run.last + 1;
    }
    if (next < n) constant.addRun(vib.wkZ.data(), next, n - 1);
    maximum(constant, first, ride.zPpMax, ride.zPpMaxAt);
    if (const auto p = percentile95(constant.values)) ride.zA95 = finite(*p);
    maximum(other, first, ride.zNcPpMax, ride.zNcPpMaxAt);
}

}  // namespace

// --- The analysis of a recording ---

namespace {

// The runs of `input`'s rides and what they were found from. `lp1` gives LP1(accelZ), filtering
// the recording when first asked.
struct FoundRuns {
    std::vector<Span> runs;
    NoRides noRides = NoRides::none;
    RideSource source = RideSource::station;
};

template <typename Lp1>
FoundRuns findRuns(const RideInput& input, std::span<const float> height, Lp1&& lp1) {
    FoundRuns found;
    const std::size_t count = input.stationSpeed.size();
    bool any = false;
    found.runs = joinedRuns(
        count, [&](std::size_t i) { return input.stationSpeed[i] > 0.0f; }, longestPause,
        shortestRide, any);
    if (any) {
        if (found.runs.empty()) found.noRides = NoRides::allRunsTooShort;
        return found;
    }
    found.source = RideSource::height;
    if (!height.empty()) {
        found.runs = joinedRuns(count, MovingByHeight{height}, longestPause, shortestRide, any);
        if (any) {
            if (found.runs.empty()) found.noRides = NoRides::heightRunsTooShort;
            return found;
        }
    }
    found.source = RideSource::acceleration;
    found.runs = pulseRuns(lp1(), any);
    if (found.runs.empty()) {
        found.noRides = any ? NoRides::unpairedPulses : NoRides::stationSpeedZero;
    }
    return found;
}

// The rides of `input` with what needs no filter but for finding them: the window, the
// recording's own values at its ends, the station's top speed and the floors.
template <typename Lp1>
RideAnalysis findRides(const RideInput& input, int lowestFloor, Lp1&& lp1) {
    RideAnalysis result;
    const std::size_t count = input.stationSpeed.size();
    if (count == 0) {
        result.noRides = NoRides::noStationSpeed;
        return result;
    }
    const std::span<const float> time = present(input.time, count);
    const std::span<const float> height = present(input.height, count);
    const FoundRuns found = findRuns(input, height, lp1);
    result.noRides = found.noRides;
    result.source = found.source;
    if (found.runs.empty()) return result;

    // The floors, where the height moves.
    std::vector<SampleSpan> moving;
    moving.reserve(found.runs.size());
    for (const Span& run : found.runs) moving.push_back({run.first, run.last});
    std::vector<Stop> stops;
    std::vector<int> floors;
    if (found.source == RideSource::height || heightMoves(height)) {
        stops = findStops(moving, height);
        floors = stopFloors(stops, lowestFloor);
    }
    // The floor of the stop whose first (or last) sample is `sample`, if there is one; the
    // stops are in time order.
    const auto floorOf = [&](std::size_t sample,
                             std::size_t SampleSpan::*end) -> std::optional<int> {
        const auto stop =
            std::lower_bound(stops.begin(), stops.end(), sample,
                             [end](const Stop& s, std::size_t at) { return s.span.*end < at; });
        if (stop == stops.end() || stop->span.*end != sample) return std::nullopt;
        return floors[static_cast<std::size_t>(stop - stops.begin())];
    };

    for (const Span& run : found.runs) {
        Ride ride;
        ride.number = static_cast<int>(result.rides.size()) + 1;
        ride.source = found.source;
        ride.first = run.first >= windowMargin ? run.first - windowMargin : 0;
        ride.last = std::min(run.last + windowMargin, count - 1);
        ride.durationS = static_cast<double>(ride.last - ride.first + 1) / 100.0;
        ride.cut = ride.first == 0 || ride.last == count - 1;
        if (!time.empty()) {
            ride.startTime = time[ride.first];
            ride.endTime = time[ride.last];
        }
        if (!height.empty()) {
            ride.startHeight = height[ride.first];
            ride.endHeight = height[ride.last];
        }
        if (found.source == RideSource::station) {
            double station = -INFINITY;
            for (std::size_t i = ride.first; i <= ride.last; ++i) {
                station = std::max(station, static_cast<double>(input.stationSpeed[i]));
            }
            ride.vStationMax = finite(station);
        }
        if (run.first > 0) ride.startFloor = floorOf(run.first - 1, &SampleSpan::last);
        ride.endFloor = floorOf(run.last + 1, &SampleSpan::first);
        result.rides.push_back(ride);
    }
    return result;
}

// The figures of every ride from its signals. The weighted vibration is read in place: the
// same samples that rideSignals copies.
void addFigures(const RideInput& input, const FilteredRecording& filtered, RideAnalysis& result) {
    const std::size_t count = input.stationSpeed.size();
    if (filtered.accelZ10.size() != count) return;
    const auto window = [&](const std::vector<double>& whole, const Ride& ride) {
        return whole.size() == count
                   ? std::span<const double>(whole).subspan(ride.first, ride.last - ride.first + 1)
                   : std::span<const double>();
    };
    RideSignals signals;  // its room is reused from ride to ride
    for (Ride& ride : result.rides) {
        if (!rideMotion(filtered, ride, signals)) continue;
        const WindowVibration vibration{window(filtered.weighted.x, ride),
                                        window(filtered.weighted.y, ride),
                                        window(filtered.weighted.z, ride)};
        motionFigures(input, signals, vibration, count, ride);
    }
}

}  // namespace

RideAnalysis analyseRides(const RideInput& input, int lowestFloor) {
    // Filtered only when the rides need it: to be found from the acceleration, or measured.
    std::optional<FilteredRecording> filtered;
    const auto filter = [&]() -> const FilteredRecording& {
        if (!filtered) filtered = filterRecording(input);
        return *filtered;
    };
    RideAnalysis result =
        findRides(input, lowestFloor, [&] { return std::span<const double>(filter().accelZ1); });
    if (!result.rides.empty()) addFigures(input, filter(), result);
    return result;
}

RideAnalysis analyseRidesWith(const RideInput& input, const FilteredRecording& filtered,
                              int lowestFloor) {
    RideAnalysis result =
        findRides(input, lowestFloor, [&] { return std::span<const double>(filtered.accelZ1); });
    addFigures(input, filtered, result);
    return result;
}

// --- Stops and floors ---

std::vector<Stop> findStops(const std::vector<SampleSpan>& moving, std::span<const float> height) {
    std::vector<Stop> stops;
    const std::size_t count = height.size();
    const auto add = [&](std::size_t first, std::size_t end) {  // samples first .. end - 1
        if (end > first && end - first >= shortestStop) {
            stops.push_back({{first, end - 1}, median(height.subspan(first, end - first))});
        }
    };
    std::size_t next = 0;  // the first sample after every span so far
    for (const SampleSpan& span : moving) {
        if (span.first > next) add(next, std::min(span.first, count));
        next = std::max(next, span.last + 1);
    }
    add(next, count);
    return stops;
}

std::vector<int> stopFloors(const std::vector<Stop>& stops, int lowestFloor) {
    std::vector<std::size_t> order(stops.size());
    for (std::size_t s = 0; s < order.size(); ++s) order[s] = s;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return stops[a].height < stops[b].height;
    });
    std::vector<int> floors(stops.size());
    int floor = lowestFloor;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && stops[order[k]].height > stops[order[k - 1]].height + levelStep) ++floor;
        floors[order[k]] = floor;
    }
    return floors;
}

}  // namespace trelvo::analysis
