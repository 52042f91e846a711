// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "series/plot_series.h"
#include "series/plot_tabs.h"

namespace trelvo {

// One chart as a panel draws it: its entry in the chart table, the series that its lines'
// `series` number (a SeriesSet, or the vibration tab's own lines), and the build they come
// from (SeriesCache): the same build means the same points. What is drawn in and under a plot
// (the lines, the figures, the spectrum) reads its lines through this.
struct ChartLines {
    const PlotTabSpec& chart;
    std::span<const PlotSeries> series;
    std::uint64_t build = 0;

    const PlotSeries& seriesOf(const PlotLineSpec& line) const {
        return series[static_cast<std::size_t>(line.series)];
    }
    // The id under which a plot keeps what it made of `line` (plot::SetNextLineDataId): builds
    // are never given twice and a build has at most seriesCount lines, so no two lines share
    // it.
    std::uint64_t dataId(const PlotLineSpec& line) const {
        return build * seriesCount + static_cast<std::uint64_t>(line.series);
    }
};

}  // namespace trelvo
