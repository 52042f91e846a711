// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The history plot of a lift's page: one measured figure over the lift's visits. Every ride
// is a dot at its visit's date, the visits' medians are joined by a line, and the limits of
// the last visit's requirements are horizontal lines; the x axis is the date.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/figures.h"
#include "archive/archive.h"
#include "ui/graph_panels/chart_tabs.h"
#include "ui/graph_panels/pictures.h"
#include "ui/plot/axis.h"
namespace trelvo {

// The rides of one visit, as the archive keeps them.
struct VisitRides {
    std::chrono::year_month_day date;
    std::vector<archive::StoredRide> rides;
};

// The days from 1970-01-01 to `date`: the x of the date axis (plot::kDateFormat).
float dayNumber(std::chrono::year_month_day date);

// The lines of the history plot of `figure`, x in dayNumber: `rides` one point per ride with
// the figure, at its visit's date; `medians` one point per visit whose stored summary has a
// median; `limitMin` and `limitMax` the last visit's limits, where it has them, across
// `xView`. `xView` and `yView` are what the plot shows first: the visits' dates with a
// twentieth of their span (at least 3 days) on either side, and every value drawn with a
// twentieth of their spread above and below, so that no dot sits on the plot's edge.
struct HistoryLines {
    std::vector<float> rideDays, rideValues;
    std::vector<float> medianDays, medianValues;
    std::vector<float> limitDays;             // the two ends of the limits' lines
    std::vector<float> limitMin, limitMax;    // empty when there is no such limit
    std::optional<plot::Range> xView, yView;  // empty without a visit, or without a value
};

HistoryLines historyLines(const analysis::RideFigure& figure, std::span<const VisitRides> visits,
                          std::span<const archive::HistoryRow> history);

// The measured figures of the table of figures, which the plot may show (v_max … sound_eq).
std::vector<const analysis::RideFigure*> historyFigures();

// What the history plot keeps between frames: its menu's features and its x range.
struct HistoryPlotState {
    MeasuredCharts charts;
    plot::LinkedRange xRange;
    std::size_t figure = 0;    // in historyFigures()
    std::uint64_t build = 1;   // changes whenever the lines are made anew
    bool viewPending = false;  // the plot is to show the lines' view when next drawn
};

// The plot shows its lines' view when next drawn (a lift's page or a figure newly shown), whose
// lines are new.
void refitHistory(HistoryPlotState& state);

// Draws the combo of the figure and the history plot of `lines`; returns whether the figure
// was changed in this frame (the caller makes the lines again).
bool drawHistoryPlot(HistoryPlotState& state, const HistoryLines& lines, const std::string& liftId,
                     const SaveFileChooser& chooseSaveFile);

}  // namespace trelvo
