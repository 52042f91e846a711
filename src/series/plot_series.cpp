// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/plot_series.h"

#include <algorithm>
#include <cassert>
#include <cmath>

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

// The reference samples: sample 5 for the accelerations under `zeroAxes`, samples 5 and 6
// for the sound level. A recording of fewer than seven samples lacks one or both of them;
// each then falls back to the last sample of the recording, so that nothing beyond it is
// read and both options keep their meaning: the accelerations are still relative to a sample
// of this recording (0 where the reading equals it) and the level is still 0 dB at a reading
// equal to the reference. With six samples the level is thus taken against sample 5 alone.
std::size_t referenceSample(std::size_t wanted, std::size_t sampleCount) {
    return wanted < sampleCount ? wanted : sampleCount - 1;
}

// Series 0 to 12 in order: decoded fields.
constexpr int decodedFields[] = {
    Sample::accelX,       Sample::accelZ,       Sample::accelY,       Sample::temperature,
    Sample::angularRateX, Sample::angularRateZ, Sample::angularRateY, Sample::tiltX,
    Sample::tiltZ,        Sample::tiltY,        Sample::stationSpeed, Sample::height,
    Sample::byte39,
};

// Series 13 to 16 in order: motion fields taken relative to sample 5 under `zeroAxes`.
constexpr int zeroedMotionFields[] = {
    Sample::filteredAccelY,
    Sample::filteredAccelX,
    Sample::filteredAccelZ,
    Sample::reserved23,
};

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
    const std::size_t zeroRef = referenceSample(5, sampleCount);

    const float position = seriesPosition(dataSet, static_cast<std::size_t>(i));
    int n = 0;

    for (const int field : decodedFields) {
        float value = decoded[field];
        if (dataSet.zeroAxes && n <= 2) {
            value = value - decodedSamples[zeroRef][field];
        }
        set[static_cast<std::size_t>(n++)].addPoint(value, position);
    }
    for (const int field : zeroedMotionFields) {
        float value = motion[field];
        if (dataSet.zeroAxes) {
            value = value - motionSamples[zeroRef][field];
        }
        set[static_cast<std::size_t>(n++)].addPoint(value, position);
    }
    set[static_cast<std::size_t>(n++)].addPoint(std::fabs(motion[Sample::computedSpeed]), position);
    set[static_cast<std::size_t>(n++)].addPoint(motion[Sample::reserved19], position);
    for (int field = Sample::velocityX; field <= Sample::reserved36; ++field) {
        set[static_cast<std::size_t>(n++)].addPoint(motion[field], position);
    }

    // Sound level in decibels against the mean reading of the reference samples; the mean in
    // single precision, the rest in double. A silent sample or a silent reference gives an
    // infinite or undefined level, which is kept as it is.
    const float reference =
        soundReference(decodedSamples[referenceSample(5, sampleCount)][Sample::sound],
                       decodedSamples[referenceSample(6, sampleCount)][Sample::sound]);
    set[static_cast<std::size_t>(n++)].addPoint(soundLevel(decoded[Sample::sound], reference),
                                                position);
    assert(n == seriesCount);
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
