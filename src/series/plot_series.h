// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datasets/dataset.h"

namespace trelvo {

// One point of a plot series: the plotted quantity and its horizontal coordinate (the
// sample's time or height).
struct SeriesPoint {
    float value = 0.0f;
    float position = 0.0f;
};

static_assert(sizeof(SeriesPoint) == 2 * sizeof(float), "points are read with an 8-byte stride");

// A bounded ring of points. Until it is full, points are appended and `offset` stays 0; after
// that every new point overwrites the oldest one, at `offset`, and `offset` moves on. In time
// order the points run from `offset` to the end of `points`, then from 0 to `offset` - 1.
struct PlotSeries {
    static constexpr std::int32_t capacity = 50000;

    std::int32_t offset = 0;
    std::vector<SeriesPoint> points;

    // Reserves room for `capacity` points, so that adding points never allocates. A copy has
    // room for `capacity` points too; a move hands the points over without copying them (a
    // moved-from series is left with no points).
    PlotSeries();
    PlotSeries(const PlotSeries& other);
    PlotSeries(PlotSeries&& other) noexcept;
    PlotSeries& operator=(const PlotSeries& other);
    PlotSeries& operator=(PlotSeries&& other) noexcept;
    ~PlotSeries() = default;

    void addPoint(float value, float position) {
        if (size() < capacity) {
            points.push_back(SeriesPoint{value, position});
            return;
        }
        points[static_cast<std::size_t>(offset)] = SeriesPoint{value, position};
        offset = (offset + 1) % capacity;
    }

    // The number of points, at most `capacity`.
    std::int32_t size() const { return static_cast<std::int32_t>(points.size()); }

    // The point that is `k`-th in time order, k from 0 to size() - 1.
    const SeriesPoint& inTimeOrder(int k) const {
        const int index = offset + k;
        return points[static_cast<std::size_t>(index < size() ? index : index - size())];
    }
};

// The 33 series of a recording, numbered 0 to 32.
inline constexpr int seriesCount = 33;
using SeriesSet = std::array<PlotSeries, seriesCount>;

// Numbers of the series that the graph panel draws or the report generator reads.
namespace series {
inline constexpr int accelX = 0;
inline constexpr int accelZ = 1;
inline constexpr int accelY = 2;
inline constexpr int angularRateX = 4;
inline constexpr int angularRateZ = 5;
inline constexpr int angularRateY = 6;
inline constexpr int tiltX = 7;
inline constexpr int tiltZ = 8;
inline constexpr int tiltY = 9;
inline constexpr int stationSpeed = 10;
inline constexpr int height = 11;
inline constexpr int filteredAccelY = 13;
inline constexpr int filteredAccelX = 14;
inline constexpr int filteredAccelZ = 15;
inline constexpr int computedSpeed = 17;
inline constexpr int soundLevel = 32;
}  // namespace series

// The number N of samples that a recording's series are taken from: those that it has both
// decoded and with their motion. The series take one point from each of samples 1 to N - 2.
std::size_t seriesSampleCount(const DataSet& dataSet);

// The position of sample `i` in the series: its height when the recording is shown by
// height, else its time.
float seriesPosition(const DataSet& dataSet, std::size_t i);

// The series of a recording under its current `byHeight` and `zeroAxes`: one point per sample
// from 1 to N - 2 of its N samples (the first and the last contribute none; with N <= 2 every
// series stays empty). The set is large (33 x 50000 points are reserved): build it once a frame.
SeriesSet buildSeries(const DataSet& dataSet);

// Adds the points of sample `i` (1 <= i <= N - 2) to every series of `set`.
void addSample(SeriesSet& set, const DataSet& dataSet, int i);

}  // namespace trelvo
