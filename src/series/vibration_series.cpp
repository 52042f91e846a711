// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/vibration_series.h"

#include <algorithm>
#include <vector>

#include "analysis/vibration.h"

namespace trelvo {

void buildVibrationSeries(const DataSet& dataSet, bool isoFilter, VibrationSeries& lines) {
    // clear() keeps each vector's capacity, so refilling a cached set allocates nothing. Resetting
    // offset restarts each ring at its start.
    for (PlotSeries& line : lines) {
        line.points.clear();
        line.offset = 0;
    }
    const std::size_t count = seriesSampleCount(dataSet);
    // With N <= 2 there is no sample from 1 to N - 2, so every line stays empty. This return also
    // keeps samples[0] below from being read on an empty recording.
    if (count <= 2) return;
    const std::vector<Sample>& samples = dataSet.decodedSamples;
    // Each point takes its position from seriesPosition, as buildSeries does, so these lines align
    // with the other tabs.
    const auto add = [&](std::size_t i, double x, double y, double z) {
        const float position = seriesPosition(dataSet, i);
        lines[vibration_line::x].addPoint(static_cast<float>(x), position);
        lines[vibration_line::z].addPoint(static_cast<float>(z), position);
        lines[vibration_line::y].addPoint(static_cast<float>(y), position);
    };

    if (!isoFilter) {
        std::vector<float> z(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) z[i] = samples[i][Sample::accelZ];
        // The median is taken over every decoded sample, which may be more than `count`, so the Z
        // offset does not depend on how many motion samples there are.
        const double middle = analysis::median(z);
        for (std::size_t i = 1; i + 1 < count; ++i) {
            const Sample& s = samples[i];
            add(i, analysis::toMg(s[Sample::accelX]), analysis::toMg(s[Sample::accelY]),
                analysis::toMg(s[Sample::accelZ], middle));
        }
        return;
    }

    // The weighting runs from the recording's first sample, a block at a time, up to the
    // last sample that gives a point.
    constexpr std::size_t block = 512;
    std::array<float, block> x{}, y{}, z{};
    std::array<double, block> wx{}, wy{}, wz{};
    analysis::WeightedVibrationRun run(samples[0][Sample::accelX], samples[0][Sample::accelY],
                                       samples[0][Sample::accelZ]);
    // Samples 0 to N - 2 are fed to the filter. Sample 0 only seeds its state, and its output is
    // skipped in the first block. For example, N = 1000 gives blocks of 512 and 487 samples and
    // points for samples 1 to 998.
    const std::size_t end = count - 1;
    for (std::size_t from = 0; from < end; from += block) {
        const std::size_t n = std::min(block, end - from);
        for (std::size_t k = 0; k < n; ++k) {
            const Sample& s = samples[from + k];
            x[k] = s[Sample::accelX];
            y[k] = s[Sample::accelY];
            z[k] = s[Sample::accelZ];
        }
        // `run` carries the filter's state from block to block, so the blocks must be fed in
        // order.
        run.next({x.data(), n}, {y.data(), n}, {z.data(), n}, wx.data(), wy.data(), wz.data());
        for (std::size_t k = from == 0 ? 1 : 0; k < n; ++k) add(from + k, wx[k], wy[k], wz[k]);
    }
}

VibrationSeries buildVibrationSeries(const DataSet& dataSet, bool isoFilter) {
    // A fresh array reserves 3 × 50000 points before it is filled.
    VibrationSeries lines;
    buildVibrationSeries(dataSet, isoFilter, lines);
    return lines;
}

}  // namespace trelvo
