// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "analysis/figures.h"
#include "analysis/rides.h"

namespace trelvo::analysis {

// The ride table as a lift engineer reads it, in the panel and in the PDF report alike: one
// row per ride, one column per row of the table of figures, Russian headings with their units.

using RideColumn = RideFigure;

// Every column of the table of figures; a row's cells go by these positions.
inline std::span<const RideColumn> rideColumns() { return rideFigures(); }

// The columns that the tables show, as positions in rideColumns(), in the order shown: ride
// number, start, duration, direction, heights, «Этаж» (the start_floor column, whose cell
// shows the end floor too), distance, then the speed, acceleration, jerk, vibration and sound
// figures. The end floor and the source have no column: the count line says the source.
std::span<const std::size_t> shownRideColumns();

// A number with `decimals` digits after the separator.
using NumberFormat = std::string (*)(double value, int decimals);

// The panel's numbers: a decimal point whatever the locale, and no "-0.00" for a value that
// rounds to zero.
std::string pointDecimal(double value, int decimals);

// The text of one cell: the figure in the unit of the heading with the column's decimals, or
// "—" when the figure is not available. The direction reads «вверх» or «вниз», the source
// «станция», «высота» or «ускорение», and the start floor the ride's way, «3 → 9» («— → 9»
// when the start floor is not known).
std::string rideCellText(const RideColumn& column, const Ride& ride,
                         NumberFormat number = pointDecimal);

// The same for a row of values, one for each column of rideColumns() as RideFigure::value
// gives it (a ride kept in the archive); a row too short for the column reads "—".
std::string rideCellText(const RideColumn& column, std::span<const std::optional<double>> row,
                         NumberFormat number = pointDecimal);

// How the ride windows were found, in plain words, as the method of a protocol says it: the
// one place that says what the rides were found by, for the sources of a visit's rides (the
// station's speed when there are none).
std::string rideWindowsText(std::span<const RideSource> sources);

// The footnote under a table that has a ride cut by the start or the end of its recording,
// whose number is marked with "*": its drift correction assumes rest at both ends of the
// window, so its figures are not to be trusted.
inline constexpr const char* cutRideNote =
    "* поездка обрезана началом или концом записи: показатели неточны";

// The line above the table: how many rides were found, and from what when not from the station
// («поездки найдены по высоте», «по ускорению»), or why none was.
std::string rideCountText(const RideAnalysis& analysis);

}  // namespace trelvo::analysis
