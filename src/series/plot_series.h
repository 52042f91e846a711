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

// Where a series takes its value from: a field of the decoded sample or of its motion sample,
// as it is, relative to the reference sample when the recording's `zeroAxes` is set, or as
// its absolute value; or the sound level in decibels (device/sound_level.h).
enum class SeriesSource : std::uint8_t {
    decoded,
    zeroedDecoded,
    motion,
    zeroedMotion,
    motionMagnitude,
    soundLevel,
};

// One series: its source and the field of the sample it reads.
struct SeriesRow {
    SeriesSource source;
    Sample::Field field;
};

// The series of a recording: a series' number is its row. The report file lists the series in
// this order and the report generator knows each one by its number, so rows are never moved.
inline constexpr std::array<SeriesRow, 33> seriesTable = {{
    {SeriesSource::zeroedDecoded, Sample::accelX},
    {SeriesSource::zeroedDecoded, Sample::accelZ},
    {SeriesSource::zeroedDecoded, Sample::accelY},
    {SeriesSource::decoded, Sample::temperature},
    {SeriesSource::decoded, Sample::angularRateX},
    {SeriesSource::decoded, Sample::angularRateZ},
    {SeriesSource::decoded, Sample::angularRateY},
    {SeriesSource::decoded, Sample::tiltX},
    {SeriesSource::decoded, Sample::tiltZ},
    {SeriesSource::decoded, Sample::tiltY},
    {SeriesSource::decoded, Sample::stationSpeed},
    {SeriesSource::decoded, Sample::height},
    {SeriesSource::decoded, Sample::byte39},
    {SeriesSource::zeroedMotion, Sample::filteredAccelY},
    {SeriesSource::zeroedMotion, Sample::filteredAccelX},
    {SeriesSource::zeroedMotion, Sample::filteredAccelZ},
    {SeriesSource::zeroedMotion, Sample::reserved23},
    {SeriesSource::motionMagnitude, Sample::computedSpeed},
    {SeriesSource::motion, Sample::reserved19},
    {SeriesSource::motion, Sample::velocityX},
    {SeriesSource::motion, Sample::velocityZ},
    {SeriesSource::motion, Sample::velocityY},
    {SeriesSource::motion, Sample::displacementX},
    {SeriesSource::motion, Sample::displacementZ},
    {SeriesSource::motion, Sample::displacementY},
    {SeriesSource::motion, Sample::angleX},
    {SeriesSource::motion, Sample::angleZ},
    {SeriesSource::motion, Sample::angleY},
    {SeriesSource::motion, Sample::reserved33},
    {SeriesSource::motion, Sample::reserved34},
    {SeriesSource::motion, Sample::reserved35},
    {SeriesSource::motion, Sample::reserved36},
    {SeriesSource::soundLevel, Sample::sound},
}};

// The 33 series of a recording, numbered 0 to 32.
inline constexpr int seriesCount = static_cast<int>(seriesTable.size());
using SeriesSet = std::array<PlotSeries, seriesCount>;

// The number of the series that reads `field` from `source`; the program does not compile
// when there is none.
consteval int seriesNumber(SeriesSource source, Sample::Field field) {
    for (std::size_t n = 0; n < seriesTable.size(); ++n) {
        if (seriesTable[n].source == source && seriesTable[n].field == field) {
            return static_cast<int>(n);
        }
    }
    throw "no such series";
}

// Numbers of the series that the graph panel draws or the report generator reads.
namespace series {
inline constexpr int accelX = seriesNumber(SeriesSource::zeroedDecoded, Sample::accelX);
inline constexpr int accelZ = seriesNumber(SeriesSource::zeroedDecoded, Sample::accelZ);
inline constexpr int accelY = seriesNumber(SeriesSource::zeroedDecoded, Sample::accelY);
inline constexpr int angularRateX = seriesNumber(SeriesSource::decoded, Sample::angularRateX);
inline constexpr int angularRateZ = seriesNumber(SeriesSource::decoded, Sample::angularRateZ);
inline constexpr int angularRateY = seriesNumber(SeriesSource::decoded, Sample::angularRateY);
inline constexpr int tiltX = seriesNumber(SeriesSource::decoded, Sample::tiltX);
inline constexpr int tiltZ = seriesNumber(SeriesSource::decoded, Sample::tiltZ);
inline constexpr int tiltY = seriesNumber(SeriesSource::decoded, Sample::tiltY);
inline constexpr int stationSpeed = seriesNumber(SeriesSource::decoded, Sample::stationSpeed);
inline constexpr int height = seriesNumber(SeriesSource::decoded, Sample::height);
inline constexpr int filteredAccelY =
    seriesNumber(SeriesSource::zeroedMotion, Sample::filteredAccelY);
inline constexpr int filteredAccelX =
    seriesNumber(SeriesSource::zeroedMotion, Sample::filteredAccelX);
inline constexpr int filteredAccelZ =
    seriesNumber(SeriesSource::zeroedMotion, Sample::filteredAccelZ);
inline constexpr int computedSpeed =
    seriesNumber(SeriesSource::motionMagnitude, Sample::computedSpeed);
inline constexpr int soundLevel = seriesNumber(SeriesSource::soundLevel, Sample::sound);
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
