// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "ui/graph_panels/ride_jobs.h"
#include "ui/plot/axis.h"

namespace trelvo {

// What the ride section keeps: the row clicked last.
struct RideSectionState {
    int selected = -1;  // -1 for none
};

// In a plot by time, before its first line: each ride's window as a faint band labelled with
// its number, the one chosen in the table a little less faint.
void setupRideBands(const RideTable& rides, const RideSectionState& state);

// The section «Качество поездок»: closed at first; «Расчёт…» while `rides` is null (being
// made), then the count line and the table with one row per ride. Returns, in the frame in
// which a row is clicked, its ride's window along the x axis, for the plots to show.
std::optional<plot::Range> drawRideSection(RideSectionState& state, const RideTable* rides,
                                           bool byHeight);

}  // namespace trelvo
