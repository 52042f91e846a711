// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// From a figure to where it happens: a peak-to-peak figure of the ride table, or a guide-rail
// joint, shown in the tab «Вибрация» through the ISO filter.

#include <optional>

#include "analysis/figures.h"
#include "analysis/rides.h"
#include "datasets/dataset.h"

namespace trelvo {

struct PanelState;  // ui/graph_panels/panel_state.h

// Where a peak-to-peak maximum comes from: the line of the tab «Вибрация» it was taken from
// (vibration_line) and the recording's samples c_j and c_{j+2} - 1 of its crossing pair.
struct FigurePlace {
    int line = 0;
    analysis::SampleSpan samples;
};

// Whether a cell of `figure` leads to its place: x_pp_max, y_pp_max, z_pp_max and z_nc_pp_max.
bool leadsToPlace(const analysis::RideFigure& figure);

// The place of `figure` of `ride`; none for another figure or one that `ride` does not have.
std::optional<FigurePlace> figurePlace(const analysis::RideFigure& figure,
                                       const analysis::Ride& ride);

// Shows `place` in the recording's plots on their current axis: the tab «Вибрация» in front
// with «Фильтр ISO» on, marker A at its first sample and B at its last, and the x range of
// the plots from 2 s before A to 2 s after B (by height: 1 m).
void showFigurePlace(PanelState& state, const DataSet& dataSet, const FigurePlace& place);

// Shows a joint at `height` in the recording's plots, which are by height: the tab «Вибрация»
// in front with «Фильтр ISO» on, the x range `height` ± 2 m.
void showJoint(PanelState& state, double height);

}  // namespace trelvo
