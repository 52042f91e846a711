// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/key_figures.h"

#include <cmath>

namespace trelvo::reportgen {

std::optional<SeriesRange> seriesRange(const std::vector<ReportPoint>& points) {
    std::optional<SeriesRange> range;
    for (const ReportPoint& p : points) {
        // Non-finite values are skipped, so an empty or all-NaN series gives no range.
        if (!std::isfinite(p.value)) continue;
        const Extreme e{p.value, p.position};
        if (!range) {
            range = SeriesRange{e, e};
            continue;
        }
        // Strict comparisons keep the first position among equal extremes.
        if (p.value < range->lowest.value) range->lowest = e;
        if (p.value > range->highest.value) range->highest = e;
    }
    return range;
}

KeyFigures keyFigures(const ReportData& data) {
    KeyFigures figures;
    figures.computedSpeed = seriesRange(data.series[series::computedSpeed]);
    figures.stationSpeed = seriesRange(data.series[series::stationSpeed]);
    // The three ranges are ordered X, Z, Y.
    figures.acceleration = {seriesRange(data.series[series::filteredAccelX]),
                            seriesRange(data.series[series::filteredAccelZ]),
                            seriesRange(data.series[series::filteredAccelY])};
    // The positions, read as values of their own.
    std::vector<ReportPoint> positions;
    positions.reserve(data.pointCount());
    // The positions of series 0 serve as both value and position, so the range's lowest and
    // highest hold the smallest and largest position.
    for (const ReportPoint& p : data.series[0]) positions.push_back({p.position, p.position});
    figures.positions = seriesRange(positions);
    return figures;
}

}  // namespace trelvo::reportgen
