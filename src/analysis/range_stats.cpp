// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/range_stats.h"

#include <cmath>

namespace trelvo::analysis {

// a and b are used as given for the nearest-point search and through low and high for the
// inclusion test, so either order gives the same figures.
RangeStats rangeStats(const PointRun& run, double a, double b) {
    RangeStats stats;
    const double low = std::fmin(a, b);
    const double high = std::fmax(a, b);
    double distanceA = INFINITY;
    double distanceB = INFINITY;
    double sum = 0;
    double squares = 0;
    double min = INFINITY;
    double max = -INFINITY;
    int count = 0;
    // One pass in point order; the ring is walked as its two runs.
    for (int i = 0; i < run.count; ++i) {
        const double position = run.position(i);
        const double value = run.value(i);
        if (!std::isfinite(position) || !std::isfinite(value)) {
            continue;
        }
        // The strict < keeps the first point at a tie: with points at 1 and 3 and a = 2, both lie
        // 1 away and atA takes the value at 1.
        if (const double d = std::fabs(position - a); d < distanceA) {
            distanceA = d;
            stats.atA = value;
        }
        if (const double d = std::fabs(position - b); d < distanceB) {
            distanceB = d;
            stats.atB = value;
        }
        if (position >= low && position <= high) {
            sum += value;
            squares += value * value;
            min = std::fmin(min, value);
            max = std::fmax(max, value);
            ++count;
        }
    }
    // Without points in range, count stays 0 and min, max, mean and rms stay NaN, with no 0/0
    // taken.
    if (count > 0) {
        stats.count = count;
        stats.min = min;
        stats.max = max;
        stats.mean = sum / count;
        // The root of the mean square: values 3 and 4 give sqrt(25 / 2) ≈ 3.54.
        stats.rms = std::sqrt(squares / count);
    }
    return stats;
}

}  // namespace trelvo::analysis
