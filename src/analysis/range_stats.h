// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Figures of a stretch of a series between two positions (time or height): the values at
// both ends and the minimum, maximum, mean, RMS and peak-to-peak of the points between them.
// No GUI calls.

#include <cstddef>
#include <limits>

namespace trelvo::analysis {

// Points held as two float arrays read through a byte stride, point i being element
// (offset + i) mod count: a ring whose oldest element is at `offset`.
struct PointRun {
    const float* positions = nullptr;
    const float* values = nullptr;
    int count = 0;
    int offset = 0;
    int stride = static_cast<int>(sizeof(float));

    int element(int i) const {
        const int e = offset + i;
        return e < count ? e : e - count;
    }
    float position(int i) const { return at(positions, element(i)); }
    float value(int i) const { return at(values, element(i)); }

private:
    float at(const float* base, int e) const {
        return *reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) +
                                               static_cast<std::ptrdiff_t>(e) * stride);
    }
};

struct RangeStats {
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    double atA = kNone;  // value of the point whose position is nearest to A
    double atB = kNone;
    double min = kNone;  // of the points between A and B, both included
    double max = kNone;
    double mean = kNone;
    double rms = kNone;
    int count = 0;  // points between A and B

    double difference() const { return atB - atA; }
    double peakToPeak() const { return max - min; }
};

// The figures of `run` between positions `a` and `b` (in either order). Points with a
// non-finite position or value are left out. The value at A is that of the first point, in
// point order, at the smallest distance from A; likewise for B. Without points the figures
// are NaN; without points between A and B only atA and atB are set.
RangeStats rangeStats(const PointRun& run, double a, double b);

}  // namespace trelvo::analysis
