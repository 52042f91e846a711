// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/slopes.h"

#include <algorithm>

#include "analysis/filters.h"

namespace trelvo::analysis {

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

}  // namespace

// Where the whole span lies within y, the sums move along with k and are taken afresh every
// few hundred samples, so that rounding cannot build up.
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

}  // namespace trelvo::analysis
