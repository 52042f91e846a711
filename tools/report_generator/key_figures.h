// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// The extreme of one series and where it occurs.
struct Extreme {
    double value;
    double position;
};

// The extremes of a series' finite values; nothing when it has none.
struct SeriesRange {
    Extreme lowest;
    Extreme highest;
};

// The key figures of a report, each left empty when its series holds no finite value.
struct KeyFigures {
    std::optional<SeriesRange> computedSpeed;  // the speed computed from the acceleration
    std::optional<SeriesRange> stationSpeed;   // the speed the control station reported
    // The smoothed accelerations in the order X, Z, Y.
    std::array<std::optional<SeriesRange>, 3> acceleration;
    std::optional<SeriesRange> positions;  // lowest and highest time or height
};

std::optional<SeriesRange> seriesRange(const std::vector<ReportPoint>& points);

KeyFigures keyFigures(const ReportData& data);

}  // namespace trelvo::reportgen
