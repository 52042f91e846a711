// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>

#include "analysis/figures.h"
#include "analysis/rides.h"

namespace trelvo::analysis {

// The ride table as a lift engineer reads it, in the panel and in the PDF report alike: one
// row per ride, one column per row of the table of figures, Russian headings with their units.

using RideColumn = RideFigure;

// Every column, in the order shown: ride number, start, duration, direction, heights and
// distance, then the speed, acceleration, jerk, vibration and sound figures.
inline std::span<const RideColumn> rideColumns() { return rideFigures(); }

// A number with `decimals` digits after the separator.
using NumberFormat = std::string (*)(double value, int decimals);

// The panel's numbers: a decimal point whatever the locale, and no "-0.00" for a value that
// rounds to zero.
std::string pointDecimal(double value, int decimals);

// The text of one cell: the figure in the unit of the heading with the column's decimals, or
// "—" when the figure is not available. The direction reads «вверх» or «вниз».
std::string rideCellText(const RideColumn& column, const Ride& ride,
                         NumberFormat number = pointDecimal);

// The same for a value of the column as RideFigure::value gives it (one kept in the archive).
std::string rideCellText(const RideColumn& column, const std::optional<double>& value,
                         NumberFormat number = pointDecimal);

// How the ride windows were found, in plain words, as the method of a protocol says it: the
// one place that says what the rides were found by.
std::string rideWindowsText();

// The footnote under a table that has a ride cut by the start or the end of its recording,
// whose number is marked with "*": its drift correction assumes rest at both ends of the
// window, so its figures are not to be trusted.
inline constexpr const char* cutRideNote =
    "* поездка обрезана началом или концом записи: показатели неточны";

// The line above the table: how many rides were found, or why none was.
std::string rideCountText(const RideAnalysis& analysis);

}  // namespace trelvo::analysis
