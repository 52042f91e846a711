// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/range_stats.h"
#include "ui/graph_panels/chart_lines.h"

namespace trelvo {

// The figures of one visible line between the markers.
struct LineFigures {
    const char* label = nullptr;
    const char* unit = nullptr;
    analysis::RangeStats stats;
};

// Markers A and B of a recording's plots and the figures between them.
struct MeasureState {
    static constexpr double kUnset = analysis::RangeStats::kNone;

    double markers[2] = {kUnset, kUnset};  // A and B, in the axis's unit; NaN when unset

    // The figures between the markers and what they were computed from.
    std::vector<LineFigures> figures;
    std::uint64_t figuresBuild = 0;
    int figuresTab = -1;
    double figuresMarkers[2] = {kUnset, kUnset};
    std::vector<int> figuresLines;  // the visible lines, by their index in the tab
    int figuresComputed = 0;        // how often the figures were computed
};

// Whether both markers are set.
bool bothMarkers(const MeasureState& state);

// Removes both markers.
void clearMarkers(MeasureState& state);

// The two markers in the current plot, to be dragged; before the plot's first line.
void setupMarkers(MeasureState& state);

// The plot menu's items «Маркер A», «Маркер B» (set at `x`) and «Убрать маркеры».
void drawMarkerMenuItems(MeasureState& state, double x);

// Under the plot of `lines`, the chart of tab `tab`, while both markers are set: the distance
// from A to B and the table of the figures of its `visible` lines (by their index in the
// chart) between them, computed again only when the series, the markers or the visible lines
// have changed.
void drawFigures(MeasureState& state, const ChartLines& lines, int tab,
                 const std::vector<int>& visible, bool byHeight);

}  // namespace trelvo
