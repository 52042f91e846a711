// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>

#include "analysis/figures.h"
#include "analysis/ride_table.h"

namespace trelvo::analysis {

// Rides side by side, figure by figure: the rows of a comparison and the difference of two
// rides in each. The comparison window and `trelvo-export --format compare` read these, so
// that both compare the same figures the same way.

// The figures compared: every row of the table of figures after the ride's number, from
// start_ms to ride_source, in the rides CSV's order.
std::span<const RideFigure> comparedFigures();

// second − first in the rides CSV's unit, when the figure is a number in both rides; empty
// otherwise: the direction and the source are words, and floors are places, not amounts.
std::optional<double> figureDifference(const RideFigure& figure, const Ride& first,
                                       const Ride& second);

// The difference as the rides CSV writes the figure: a figure with at least 4 significant
// digits; a recorded value, a count or a duration to the last decimal that either cell
// has, so that "12.3" and "9.25" differ by "-3.05". Empty when there is no difference.
std::string csvDifferenceText(const RideFigure& figure, const Ride& first, const Ride& second);

// The difference as a table cell: in the unit of the heading with the column's decimals, or
// "—" when there is none.
std::string differenceCellText(const RideFigure& figure, const Ride& first, const Ride& second,
                               NumberFormat number = pointDecimal);

}  // namespace trelvo::analysis
