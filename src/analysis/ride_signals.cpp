// SPDX-License-Identifier: GPL-3.0-or-later
// The filtered signals of a recording and the signals of one ride cut from them.
//
// Sections: constants; filtering a recording; speed, displacement and their marks; B1-B2;
// the non-constant part; one ride's signals.

#include "analysis/ride_signals.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/filters.h"
#include "analysis/ride_motion.h"
#include "analysis/slopes.h"
#include "device/large_block.h"

namespace trelvo::analysis {

namespace {

constexpr std::size_t restSamples = 100;          // the rest level is taken over 1 s
constexpr std::size_t rateHalfWidth = 50;         // constant-acceleration test: slope over 1 s
constexpr double constantRateLimit = 0.3;         // m/s³
constexpr std::ptrdiff_t nonConstantSpread = 50;  // 0.5 s either side
constexpr double boundaryDistance = 0.5;          // B1-B2 starts and ends 0.5 m inside the ride

}  // namespace

// --- Filtering a recording ---

FilteredRecording filterRecording(const RideInput& input) {
    FilteredRecording filtered;
    filterRecording(input, filtered);
    return filtered;
}

void filterRecording(const RideInput& input, FilteredRecording& filtered) {
    const std::size_t count = input.stationSpeed.size();
    const std::span<const float> accelZ = present(input.accelZ, count);
    resizeLarge(filtered.accelZ10, accelZ.size());
    resizeLarge(filtered.accelZ1, accelZ.size());
    if (!accelZ.empty()) {
        const Cascade lp10 = butterworthLowPass(10.0);
        const Cascade lp1 = butterworthLowPass(1.0);
        const FilterBank::Member lowPasses[] = {{&lp10, accelZ[0]}, {&lp1, accelZ[0]}};
        double* outputs[] = {filtered.accelZ10.data(), filtered.accelZ1.data()};
        const float* inputs[] = {accelZ.data(), accelZ.data()};
        FilterBank(lowPasses).run(count, inputs, outputs);
    }
    weightedVibration(present(input.accelX, count), present(input.accelY, count), accelZ,
                      filtered.weighted);
}

namespace {

// --- Speed, displacement and their marks ---

// a, v and s of the window from LP10 over it, and the marks of the speed.
void motion(std::span<const double> lp10, RideSignals& out) {
    const std::size_t n = lp10.size();
    std::vector<double>& a = out.acceleration;
    std::vector<double>& v = out.speed;
    std::vector<double>& s = out.displacement;
    a.resize(n);
    v.resize(n);
    s.resize(n);

    const std::size_t rest = std::min(restSamples, n);
    double g = 0.0;
    for (std::size_t k = 0; k < rest; ++k) g += lp10[k];
    g /= static_cast<double>(rest);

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
    double travelled = 0.0;
    double vmax = 0.0;
    out.kmax = 0;
    for (std::size_t k = 0; k < n; ++k) {
        travelled += v[k];
        s[k] = samplePeriod * travelled;
        if (std::fabs(v[k]) > vmax) {
            vmax = std::fabs(v[k]);
            out.kmax = k;
        }
    }

    // The first and last samples at 5 % and 95 % of the top speed.
    out.t5a = n - 1;
    out.t95a = n - 1;
    out.t95d = 0;
    out.t5d = 0;
    for (std::size_t k = n; k-- > 0;) {
        if (std::fabs(v[k]) >= 0.05 * vmax) out.t5a = k;
        if (std::fabs(v[k]) >= 0.95 * vmax) out.t95a = k;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (std::fabs(v[k]) >= 0.95 * vmax) out.t95d = k;
        if (std::fabs(v[k]) >= 0.05 * vmax) out.t5d = k;
    }

    // B1-B2: from 0.5 m after the start to 0.5 m before the end.
    out.b1b2.reset();
    const double distance = std::fabs(s[n - 1]);
    if (std::isfinite(vmax) && std::isfinite(distance) && distance >= 2.0 * boundaryDistance) {
        std::size_t b1 = 0;
        while (std::fabs(s[b1]) < boundaryDistance) ++b1;
        std::size_t b2 = n - 1;
        while (b2 > 0 && std::fabs(s[n - 1] - s[b2]) < boundaryDistance) --b2;
        if (b1 <= b2 && std::fabs(s[n - 1] - s[b2]) >= boundaryDistance) {
            out.b1b2 = SampleSpan{b1, b2};
        }
    }
}

// --- The non-constant part ---

// The runs of the window's samples where the slope of LP1 over 1 s exceeds 0.3 m/s³, each
// widened by 0.5 s on either side. `lp1` is LP1 over the window and up to 50 samples beyond
// it on either side, as far as the recording goes; the window starts at `offset` in it.
void nonConstantPart(std::span<const double> lp1, std::size_t offset, std::size_t n,
                     std::vector<SampleSpan>& runs) {
    runs.clear();
    const std::vector<double> rate = centredSlopes(lp1, offset, offset + n - 1, rateHalfWidth);
    std::ptrdiff_t reach = -1;  // the last sample that a non-constant sample so far spreads to
    const auto last = static_cast<std::ptrdiff_t>(n) - 1;
    for (std::size_t k = 0; k < n; ++k) {
        if (std::fabs(rate[k]) > constantRateLimit) {
            const auto from = std::max<std::ptrdiff_t>(
                static_cast<std::ptrdiff_t>(k) - nonConstantSpread, reach + 1);
            reach = std::min(static_cast<std::ptrdiff_t>(k) + nonConstantSpread, last);
            if (from > reach) continue;
            if (!runs.empty() && static_cast<std::ptrdiff_t>(runs.back().last) + 1 == from) {
                runs.back().last = static_cast<std::size_t>(reach);
            } else {
                runs.push_back({static_cast<std::size_t>(from), static_cast<std::size_t>(reach)});
            }
        }
    }
}

void cut(const std::vector<double>& whole, std::size_t first, std::size_t n,
         std::vector<double>& part) {
    if (whole.empty()) {
        part.clear();
    } else {
        const auto from = whole.begin() + static_cast<std::ptrdiff_t>(first);
        part.assign(from, from + static_cast<std::ptrdiff_t>(n));
    }
}

}  // namespace

// --- One ride's signals ---

bool rideMotion(const FilteredRecording& filtered, const Ride& ride, RideSignals& out) {
    out.first = ride.first;
    const std::size_t count = filtered.accelZ10.size();
    if (count == 0 || ride.last >= count || ride.first > ride.last) {
        for (std::vector<double>* array : {&out.time, &out.height, &out.displacement, &out.speed,
                                           &out.acceleration, &out.wdX, &out.wdY, &out.wkZ}) {
            array->clear();
        }
        out.kmax = out.t5a = out.t95a = out.t95d = out.t5d = 0;
        out.b1b2.reset();
        out.nonConstant.clear();
        return false;
    }
    const std::size_t first = ride.first;
    const std::size_t n = ride.last - first + 1;
    motion(std::span<const double>(filtered.accelZ10).subspan(first, n), out);
    const std::size_t reachFirst = first >= rateHalfWidth ? first - rateHalfWidth : 0;
    const std::size_t reachLast = std::min(ride.last + rateHalfWidth, count - 1);
    nonConstantPart(
        std::span<const double>(filtered.accelZ1).subspan(reachFirst, reachLast - reachFirst + 1),
        first - reachFirst, n, out.nonConstant);
    return true;
}

void rideSignals(const FilteredRecording& filtered, const Ride& ride, RideSignals& out) {
    if (!rideMotion(filtered, ride, out)) return;
    const std::size_t n = out.size();
    out.time.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        out.time[k] = (static_cast<double>(k) - static_cast<double>(out.t5a)) * samplePeriod;
    }
    if (ride.startHeight) {
        const double h0 = *ride.startHeight;
        out.height.resize(n);
        for (std::size_t k = 0; k < n; ++k) out.height[k] = h0 + out.displacement[k];
    } else {
        out.height.clear();
    }
    cut(filtered.weighted.x, ride.first, n, out.wdX);
    cut(filtered.weighted.y, ride.first, n, out.wdY);
    cut(filtered.weighted.z, ride.first, n, out.wkZ);
}

RideSignals rideSignals(const FilteredRecording& filtered, const Ride& ride) {
    RideSignals signals;
    rideSignals(filtered, ride, signals);
    return signals;
}

}  // namespace trelvo::analysis
