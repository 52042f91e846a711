// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "ui/graph_panels/ride_jobs.h"
#include "ui/graph_panels/vibration_places.h"
#include "ui/plot/axis.h"

namespace trelvo {

struct RideTicks;  // ui/graph_panels/compare_window.h

// What the ride section keeps: the row clicked last; and, from the frame of a click until the
// panel takes it, the place of a vibration figure or the height of a guide-rail joint to show.
struct RideSectionState {
    int selected = -1;  // -1 for none
    std::optional<FigurePlace> placeAsked;
    std::optional<double> jointAsked;
};

// In a plot by time, before its first line: each ride's window as a faint band labelled with
// its number, the one chosen in the table a little less faint.
void setupRideBands(const RideTable& rides, const RideSectionState& state);

// The section «Качество поездок»: closed at first; «Расчёт…» while `rides` is null (being
// made), then the count line, the table with one row per ride, led by the «Ср.» column of
// `ticks` when given, and the line of the guide-rail joints. Returns, in the frame in which a
// row is clicked, its ride's window along the x axis, for the plots to show. A click on a cell
// of a peak-to-peak figure asks for its place, one on a joint for its height (`state`).
std::optional<plot::Range> drawRideSection(RideSectionState& state, const RideTable* rides,
                                           bool byHeight, const RideTicks* ticks = nullptr);

}  // namespace trelvo
