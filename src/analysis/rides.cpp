// SPDX-License-Identifier: GPL-3.0-or-later
// Ride finding and the figures of each ride.
//
// Sections: constants and small helpers; the recording's input from decoded samples;
// least-squares slopes; peak-to-peak values and the 95th percentile; finding the rides;
// the figures of one ride; the analysis of a recording.

#include "analysis/rides.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "analysis/filters.h"
#include "device/sound_level.h"

namespace trelvo::analysis {

namespace {

constexpr std::size_t shortestRide = 100;         // a ride lasts at least 1 s
constexpr std::size_t longestPause = 100;         // runs closer than 1 s are one ride
constexpr std::size_t windowMargin = 200;         // 2 s of rest around each ride
constexpr std::size_t restSamples = 100;          // the rest level is taken over 1 s
constexpr std::size_t v95Margin = 100;            // V95 leaves out 1 s at either end
constexpr std::size_t jerkHalfWidth = 25;         // jerk: slope over 0.5 s
constexpr std::size_t rateHalfWidth = 50;         // constant-acceleration test: slope over 1 s
constexpr double constantRateLimit = 0.3;         // m/s³
constexpr std::ptrdiff_t nonConstantSpread = 50;  // 0.5 s either side
constexpr double boundaryDistance = 0.5;          // B1-B2 starts and ends 0.5 m inside the ride
constexpr double metresPerSecondSquaredPerMg = 0.00980665;
constexpr std::size_t soundReferenceSamples = 7;  // the level is taken against samples 5 and 6

std::optional<double> finite(double value) {
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The array when it has one value per sample, else empty.
std::span<const float> present(const std::vector<float>& values, std::size_t count) {
    return values.size() == count ? std::span<const float>(values) : std::span<const float>();
}

}  // namespace

// --- The recording's input ---

RideInput rideInputOf(const std::vector<Sample>& decodedSamples) {
    RideInput input;
    const std::size_t n = decodedSamples.size();
    for (std::vector<float>* array : {&input.accelX, &input.accelZ, &input.accelY,
                                      &input.stationSpeed, &input.height, &input.time}) {
        array->resize(n);
    }
    // The sound level is taken against the mean reading of samples 5 and 6.
    const bool withSound = n >= soundReferenceSamples;
    const float reference = withSound ? soundReference(decodedSamples[5][Sample::sound],
                                                       decodedSamples[6][Sample::sound])
                                      : 0.0f;
    if (withSound) input.soundLevel.resize(n);
    // One pass over the samples, which are large.
    for (std::size_t i = 0; i < n; ++i) {
        const Sample& s = decodedSamples[i];
        input.accelX[i] = s[Sample::accelX];
        input.accelZ[i] = s[Sample::accelZ];
        input.accelY[i] = s[Sample::accelY];
        input.stationSpeed[i] = s[Sample::stationSpeed];
        input.height[i] = s[Sample::height];
        input.time[i] = s[Sample::time];
        if (withSound) input.soundLevel[i] = soundLevel(s[Sample::sound], reference);
    }
    return input;
}

// --- Least-squares slopes ---

namespace {

// The least-squares slope, per second, of y over the samples lo .. hi.
double slopeOver(std::span<const double> y, std::size_t lo, std::size_t hi) {
    if (hi <= lo) return 0.0;
    const double centre = 0.5 * static_cast<double>(lo + hi);
    double sxy = 0.0;
    double sxx = 0.0;
    for (std::size_t i = lo; i <= hi; ++i) {
        const double x = static_cast<double>(i) - centre;
        sxy += x * y[i];
        sxx += x * x;
    }
    return sxy / sxx / samplePeriod;
}

// For every k in [from, to]: the least-squares slope, per second, of y over the samples
// k - half .. k + half that lie within y. Where the whole span lies within y, the sums move
// along with k and are taken afresh every few hundred samples, so that rounding cannot
// build up.
std::vector<double> centredSlopes(std::span<const double> y, std::size_t from, std::size_t to,
                                  std::size_t half) {
    constexpr std::size_t refreshEvery = 256;
    std::vector<double> slopes;
    if (to < from) return slopes;
    slopes.reserve(to - from + 1);
    const double h = static_cast<double>(half);
    const double sumOfSquares = h * (h + 1.0) * (2.0 * h + 1.0) / 3.0;
    double s0 = 0.0;  // sum of y over the span
    double s1 = 0.0;  // sum of (i - k) y[i] over the span
    bool moving = false;
    for (std::size_t k = from; k <= to; ++k) {
        const std::size_t lo = k >= half ? k - half : 0;
        const std::size_t hi = std::min(k + half, y.size() - 1);
        if (k < half || k + half >= y.size()) {
            slopes.push_back(slopeOver(y, lo, hi));
            moving = false;
            continue;
        }
        if (moving && (k - from) % refreshEvery != 0) {
            const double leaving = y[lo - 1];
            const double entering = y[hi];
            s0 += entering - leaving;
            s1 += h * leaving + (h + 1.0) * entering - s0;
        } else {
            s0 = 0.0;
            s1 = 0.0;
            for (std::size_t i = lo; i <= hi; ++i) {
                s0 += y[i];
                s1 += (static_cast<double>(i) - static_cast<double>(k)) * y[i];
            }
            moving = true;
        }
        slopes.push_back(s1 / sumOfSquares / samplePeriod);
    }
    return slopes;
}

}  // namespace

// --- Peak-to-peak values and the 95th percentile ---

void appendPeakToPeak(const double* w, std::size_t count, std::vector<double>& values) {
    // The extremes of each stretch between two neighbouring crossings; a value spans two.
    double low = 0.0;
    double high = 0.0;
    bool started = false;  // a first crossing has been met
    bool havePrevious = false;
    double previousLow = 0.0;
    double previousHigh = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const bool crossing =
            i >= 1 && ((w[i - 1] < 0.0 && w[i] >= 0.0) || (w[i - 1] >= 0.0 && w[i] < 0.0));
        if (crossing) {
            if (started) {
                if (havePrevious) {
                    values.push_back(std::max(high, previousHigh) - std::min(low, previousLow));
                }
                previousLow = low;
                previousHigh = high;
                havePrevious = true;
            }
            started = true;
            low = high = w[i];
        } else if (started) {
            low = std::min(low, w[i]);
            high = std::max(high, w[i]);
        }
    }
}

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

// The runs of station speed above 0, joined across pauses of less than 1 s; those of 1 s or
// more are the rides. `anyMotion` tells whether the speed is above 0 anywhere.
std::vector<Span> rideRuns(std::span<const float> speed, bool& anyMotion) {
    std::vector<Span> runs;
    for (std::size_t i = 0; i < speed.size(); ++i) {
        if (!(speed[i] > 0.0f)) continue;
        if (!runs.empty() && i - runs.back().last - 1 < longestPause) {
            runs.back().last = i;
        } else {
            runs.push_back({i, i});
        }
    }
    anyMotion = !runs.empty();
    std::erase_if(runs, [](const Span& r) { return r.last - r.first + 1 < shortestRide; });
    return runs;
}

// --- The figures of one ride ---

// The filtered signals over one ride's window, index 0 being the window's first sample; an
// array is empty when the input it comes from is absent. LP1 reaches up to 50 samples
// beyond the window on either side, as far as the recording goes.
struct WindowSignals {
    std::span<const double> accelZ10;  // LP10(accelZ)
    std::span<const double> accelZ1;   // LP1(accelZ)
    std::size_t accelZ1Offset = 0;     // where the window starts in accelZ1
    std::span<const double> wkZ;       // Wk(accelZ)
    std::span<const double> wdX;       // Wd(accelX)
    std::span<const double> wdY;       // Wd(accelY)
};

double inMg(double metresPerSecondSquared) {
    return metresPerSecondSquared / metresPerSecondSquaredPerMg;
}

// Max and A95 of the peak-to-peak values, in mg, of w over the samples of `part`.
void vibration(std::span<const double> w, Span part, std::optional<double>& max,
               std::optional<double>& a95) {
    std::vector<double> values;
    appendPeakToPeak(w.data() + part.first, part.last - part.first + 1, values);
    if (values.empty()) return;
    max = finite(inMg(*std::max_element(values.begin(), values.end())));
    if (const auto p = percentile95(values)) a95 = finite(inMg(*p));
}

// The figures that come from the vertical acceleration: speed, acceleration, jerk, the
// vibration and the sound level.
void motionFigures(const RideInput& input, const WindowSignals& w, std::size_t count, Ride& ride) {
    const std::size_t first = ride.first;
    const std::size_t n = ride.last - first + 1;
    const std::span<const double> lp10 = w.accelZ10;

    const std::size_t rest = std::min(restSamples, n);
    double g = 0.0;
    for (std::size_t k = 0; k < rest; ++k) g += lp10[k];
    g /= static_cast<double>(rest);

    std::vector<double> a(n);
    std::vector<double> v(n);
    double u = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        a[k] = lp10[k] - g;
        u += a[k];
        v[k] = samplePeriod * u;
    }
    const double drift = v[n - 1];
    if (n > 1) {
        for (std::size_t k = 0; k < n; ++k) {
            v[k] -= drift * static_cast<double>(k) / static_cast<double>(n - 1);
        }
    }
    std::vector<double> s(n);
    double travelled = 0.0;
    std::size_t kmax = 0;
    double vmax = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        travelled += v[k];
        s[k] = samplePeriod * travelled;
        if (std::fabs(v[k]) > vmax) {
            vmax = std::fabs(v[k]);
            kmax = k;
        }
    }
    if (!std::isfinite(vmax)) return;
    const double distance = std::fabs(s[n - 1]);
    const int d = v[kmax] > 0.0 ? 1 : v[kmax] < 0.0 ? -1 : 0;
    ride.vMax = vmax;
    ride.distance = finite(distance);
    if (d != 0) ride.direction = d;

    // The first and last samples at 5 % and 95 % of the top speed.
    std::size_t t5a = n - 1, t95a = n - 1, t95d = 0, t5d = 0;
    for (std::size_t k = n; k-- > 0;) {
        if (std::fabs(v[k]) >= 0.05 * vmax) t5a = k;
        if (std::fabs(v[k]) >= 0.95 * vmax) t95a = k;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (std::fabs(v[k]) >= 0.95 * vmax) t95d = k;
        if (std::fabs(v[k]) >= 0.05 * vmax) t5d = k;
    }

    std::vector<double> values;
    const auto magnitudes = [&](std::span<const double> x, std::size_t lo, std::size_t hi) {
        values.clear();
        for (std::size_t k = lo; k <= hi; ++k) values.push_back(std::fabs(x[k]));
        const std::optional<double> p = percentile95(values);
        return p ? finite(*p) : std::nullopt;
    };
    if (t95a + v95Margin + v95Margin <= t95d) {
        ride.v95 = magnitudes(v, t95a + v95Margin, t95d - v95Margin);
    }
    ride.a95Acc = magnitudes(a, t5a, t95a);
    ride.a95Dec = magnitudes(a, t95d, t5d);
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

    // B1-B2: from 0.5 m after the start to 0.5 m before the end.
    std::optional<Span> inner;
    if (distance >= 2.0 * boundaryDistance) {
        std::size_t b1 = 0;
        while (std::fabs(s[b1]) < boundaryDistance) ++b1;
        std::size_t b2 = n - 1;
        while (b2 > 0 && std::fabs(s[n - 1] - s[b2]) < boundaryDistance) --b2;
        if (b1 <= b2 && std::fabs(s[n - 1] - s[b2]) >= boundaryDistance) {
            inner = Span{b1, b2};
        }
    }
    if (inner) {
        if (!w.wdX.empty()) vibration(w.wdX, *inner, ride.xPpMax, ride.xA95);
        if (!w.wdY.empty()) vibration(w.wdY, *inner, ride.yPpMax, ride.yA95);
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

    // Vertical vibration in and out of the constant-acceleration part.
    const std::vector<double> rate =
        centredSlopes(w.accelZ1, w.accelZ1Offset, w.accelZ1Offset + n - 1, rateHalfWidth);
    std::vector<char> nonConstant(n, 0);
    std::ptrdiff_t reach = -1;  // the last sample that a non-constant sample so far spreads to
    for (std::size_t k = 0; k < n; ++k) {
        if (std::fabs(rate[k]) > constantRateLimit) {
            const std::ptrdiff_t from = std::max<std::ptrdiff_t>(
                static_cast<std::ptrdiff_t>(k) - nonConstantSpread, reach + 1);
            reach = static_cast<std::ptrdiff_t>(k) + nonConstantSpread;
            for (std::ptrdiff_t j = from; j <= std::min<std::ptrdiff_t>(reach, n - 1); ++j) {
                nonConstant[static_cast<std::size_t>(j)] = 1;
            }
        }
    }
    std::vector<double> constantValues;
    std::vector<double> otherValues;
    for (std::size_t k = 0; k < n;) {
        std::size_t end = k;
        while (end + 1 < n && nonConstant[end + 1] == nonConstant[k]) ++end;
        appendPeakToPeak(w.wkZ.data() + k, end - k + 1,
                         nonConstant[k] ? otherValues : constantValues);
        k = end + 1;
    }
    if (!constantValues.empty()) {
        ride.zPpMax = finite(inMg(*std::max_element(constantValues.begin(), constantValues.end())));
        if (const auto p = percentile95(constantValues)) ride.zA95 = finite(inMg(*p));
    }
    if (!otherValues.empty()) {
        ride.zNcPpMax = finite(inMg(*std::max_element(otherValues.begin(), otherValues.end())));
    }
}

}  // namespace

// --- The analysis of a recording ---

RideAnalysis analyseRides(const RideInput& input) {
    RideAnalysis result;
    const std::size_t count = input.stationSpeed.size();
    if (count == 0) {
        result.noRides = NoRides::noStationSpeed;
        return result;
    }
    bool anyMotion = false;
    const std::vector<Span> runs = rideRuns(input.stationSpeed, anyMotion);
    if (runs.empty()) {
        result.noRides = anyMotion ? NoRides::allRunsTooShort : NoRides::stationSpeedZero;
        return result;
    }
    result.noRides = NoRides::none;

    // The filters run forward over the recording once, keeping only what a window needs.
    const std::span<const float> accelZ = present(input.accelZ, count);
    const std::span<const float> accelX = present(input.accelX, count);
    const std::span<const float> accelY = present(input.accelY, count);
    std::optional<FilterRun> lp10, lp1, wkZ, wdX, wdY;
    if (!accelZ.empty()) {
        lp10.emplace(butterworthLowPass(10.0), accelZ);
        lp1.emplace(butterworthLowPass(1.0), accelZ);
        wkZ.emplace(weightingWk(), accelZ);
        if (!accelX.empty()) wdX.emplace(weightingWd(), accelX);
        if (!accelY.empty()) wdY.emplace(weightingWd(), accelY);
    }
    const std::span<const float> time = present(input.time, count);
    const std::span<const float> height = present(input.height, count);

    for (const Span& run : runs) {
        Ride ride;
        ride.number = static_cast<int>(result.rides.size()) + 1;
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
        double station = -INFINITY;
        for (std::size_t i = ride.first; i <= ride.last; ++i) {
            station = std::max(station, static_cast<double>(input.stationSpeed[i]));
        }
        ride.vStationMax = finite(station);
        if (!accelZ.empty()) {
            WindowSignals w;
            w.accelZ10 = lp10->over(ride.first, ride.last);
            const std::size_t reachFirst =
                ride.first >= rateHalfWidth ? ride.first - rateHalfWidth : 0;
            w.accelZ1 = lp1->over(reachFirst, std::min(ride.last + rateHalfWidth, count - 1));
            w.accelZ1Offset = ride.first - reachFirst;
            w.wkZ = wkZ->over(ride.first, ride.last);
            if (wdX) w.wdX = wdX->over(ride.first, ride.last);
            if (wdY) w.wdY = wdY->over(ride.first, ride.last);
            motionFigures(input, w, count, ride);
        }
        result.rides.push_back(ride);
    }
    return result;
}

}  // namespace trelvo::analysis
