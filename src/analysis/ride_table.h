// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>

#include "analysis/rides.h"

namespace trelvo::analysis {

// The ride table as a lift engineer reads it, in the panel and in the PDF report alike: one
// row per ride, one column per figure, Russian headers with their units.

struct RideColumn {
    const char* header;  // the column's heading with its unit, e.g. "Vмакс, м/с"
    int decimals;        // digits after the decimal point in a cell
    std::optional<double> (*value)(const Ride& ride);  // the figure; empty when not available
};

// Every column, in the order shown: ride number, start, duration, direction, heights and
// distance, then the speed, acceleration, jerk, vibration and sound figures.
std::span<const RideColumn> rideColumns();

// The text of one cell: the figure with the column's decimals and a decimal point, or "—"
// when the figure is not available. The direction reads «вверх» or «вниз».
std::string rideCellText(const RideColumn& column, const Ride& ride);

// The line above the table: how many rides were found, or why none was.
std::string rideCountText(const RideAnalysis& analysis);

}  // namespace trelvo::analysis
