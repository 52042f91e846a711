// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <imgui.h>

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/range_stats.h"
#include "series/plot_series.h"
#include "series/plot_tabs.h"

namespace trelvo {

// A line of a plot as the figures between the markers and the spectrum read it: its label
// as the legend shows it, the unit of its values, its colour and its points in time order.
struct ShownLine {
    const char* label = nullptr;
    const char* unit = nullptr;
    ImVec4 colour;
    analysis::PointRun points;
};

// The lines of `chart` as a recording's panel draws them from `set` (a SeriesSet, or the
// lines of the tab «Вибрация»), which its lines' `series` number.
std::vector<ShownLine> shownLines(std::span<const PlotSeries> set, const PlotTabSpec& chart);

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

// Under the plot of chart `tab`, while both markers are set: the distance from A to B in
// `xUnit` and the table of the figures of its `visible` lines (by their index in `lines`)
// between them, computed again only when `build` (which names the lines' points), the
// markers or the visible lines have changed.
void drawFigures(MeasureState& state, std::span<const ShownLine> lines,
                 const std::vector<int>& visible, std::uint64_t build, int tab, const char* xUnit);

}  // namespace trelvo
