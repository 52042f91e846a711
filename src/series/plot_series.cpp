// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/plot_series.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>

#include "device/sound_level.h"

namespace trelvo {

PlotSeries::PlotSeries() { points.reserve(capacity); }

PlotSeries::PlotSeries(const PlotSeries& other) : offset(other.offset) {
    points.reserve(std::max<std::size_t>(capacity, other.points.size()));
    points = other.points;
}

PlotSeries::PlotSeries(PlotSeries&& other) noexcept : offset(other.offset) {
    points.swap(other.points);
    other.offset = 0;
}

PlotSeries& PlotSeries::operator=(const PlotSeries& other) {
    if (this != &other) {
        *this = PlotSeries(other);
    }
    return *this;
}

PlotSeries& PlotSeries::operator=(PlotSeries&& other) noexcept {
    std::vector<SeriesPoint> taken;
    taken.swap(other.points);
    points.swap(taken);
    offset = other.offset;
    other.offset = 0;
    return *this;
}

namespace {

// The reference sample of the accelerations under `zeroAxes`: sample 5. A recording of fewer
// than six samples lacks it and falls back to its last sample, the way the sound level's
// reference does (device/sound_level.h), so that nothing beyond the recording is read and the
// option keeps its meaning: the accelerations are still relative to a sample of this
// recording (0 where the reading equals it).
std::size_t zeroReference(std::size_t sampleCount) {
    return std::min<std::size_t>(5, sampleCount - 1);
}

}  // namespace

std::size_t seriesSampleCount(const DataSet& dataSet) {
    return std::min(dataSet.decodedSamples.size(), dataSet.motionSamples.size());
}

float seriesPosition(const DataSet& dataSet, std::size_t i) {
    const Sample& decoded = dataSet.decodedSamples[i];
    return dataSet.byHeight ? decoded[Sample::height] : decoded[Sample::time];
}

void addSample(SeriesSet& set, const DataSet& dataSet, int i) {
    const std::vector<Sample>& decodedSamples = dataSet.decodedSamples;
    const std::vector<Sample>& motionSamples = dataSet.motionSamples;
    const std::size_t sampleCount = seriesSampleCount(dataSet);
    assert(i >= 1 && static_cast<std::size_t>(i) + 1 < sampleCount);
    const Sample& decoded = decodedSamples[static_cast<std::size_t>(i)];
    const Sample& motion = motionSamples[static_cast<std::size_t>(i)];
    const Sample& decodedZero = decodedSamples[zeroReference(sampleCount)];
    const Sample& motionZero = motionSamples[zeroReference(sampleCount)];
    const float reference = *soundReference(std::span(decodedSamples.data(), sampleCount));
    const float position = seriesPosition(dataSet, static_cast<std::size_t>(i));

    // The subtraction under `zeroAxes` is in single precision.
    for (std::size_t n = 0; n < seriesTable.size(); ++n) {
        const Sample::Field field = seriesTable[n].field;
        float value = 0.0f;
        switch (seriesTable[n].source) {
            case SeriesSource::decoded:
                value = decoded[field];
                break;
            case SeriesSource::zeroedDecoded:
                value = dataSet.zeroAxes ? decoded[field] - decodedZero[field] : decoded[field];
                break;
            case SeriesSource::motion:
                value = motion[field];
                break;
            case SeriesSource::zeroedMotion:
                value = dataSet.zeroAxes ? motion[field] - motionZero[field] : motion[field];
                break;
            case SeriesSource::motionMagnitude:
                value = std::fabs(motion[field]);
                break;
            case SeriesSource::soundLevel:
                value = soundLevel(decoded[field], reference);
                break;
        }
        set[n].addPoint(value, position);
    }
}

SeriesSet buildSeries(const DataSet& dataSet) {
    SeriesSet set;
    const std::size_t sampleCount = seriesSampleCount(dataSet);
    for (std::size_t i = 1; i + 1 < sampleCount; ++i) {
        addSample(set, dataSet, static_cast<int>(i));
    }
    return set;
}

}  // namespace trelvo
