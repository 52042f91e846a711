// SPDX-License-Identifier: GPL-3.0-or-later
// From a figure of the ride table or a guide-rail joint to the tab «Вибрация».

#include "ui/graph_panels/vibration_places.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "series/plot_series.h"
#include "series/vibration_series.h"
#include "ui/graph_panels/panel_state.h"

namespace trelvo {

namespace {

// The figures that lead to their place: the line of the tab each is taken from, and where
// the ride keeps its crossing pair.
struct PlacedFigure {
    std::string_view name;
    int line;
    std::optional<analysis::SampleSpan> analysis::Ride::*at;
};

constexpr PlacedFigure kPlacedFigures[] = {
    {"x_pp_max", vibration_line::x, &analysis::Ride::xPpMaxAt},
    {"y_pp_max", vibration_line::y, &analysis::Ride::yPpMaxAt},
    {"z_pp_max", vibration_line::z, &analysis::Ride::zPpMaxAt},
    {"z_nc_pp_max", vibration_line::z, &analysis::Ride::zNcPpMaxAt},
};

const PlacedFigure* placedFigure(const analysis::RideFigure& figure) {
    const auto found = std::find_if(std::begin(kPlacedFigures), std::end(kPlacedFigures),
                                    [&](const PlacedFigure& p) { return p.name == figure.name; });
    return found == std::end(kPlacedFigures) ? nullptr : found;
}

// The plots of the tab «Вибрация» through the ISO filter, in front from the next frame on.
void showWeightedTab(PanelState& state) {
    state.vibration.isoFilter = true;
    selectTab(state.charts, kVibrationTab);
}

}  // namespace

bool leadsToPlace(const analysis::RideFigure& figure) { return placedFigure(figure) != nullptr; }

std::optional<FigurePlace> figurePlace(const analysis::RideFigure& figure,
                                       const analysis::Ride& ride) {
    const PlacedFigure* placed = placedFigure(figure);
    if (placed == nullptr || !(ride.*(placed->at))) {
        return std::nullopt;
    }
    return FigurePlace{placed->line, *(ride.*(placed->at))};
}

void showFigurePlace(PanelState& state, const DataSet& dataSet, const FigurePlace& place) {
    const double a = seriesPosition(dataSet, place.samples.first);
    const double b = seriesPosition(dataSet, place.samples.last);
    state.measure.markers[0] = a;
    state.measure.markers[1] = b;
    const double margin = dataSet.byHeight ? 1.0 : 2000.0;  // the time axis is in ms
    showRange(state.charts, {std::fmin(a, b) - margin, std::fmax(a, b) + margin});
    showWeightedTab(state);
}

void showJoint(PanelState& state, double height) {
    showRange(state.charts, {height - 2.0, height + 2.0});
    showWeightedTab(state);
}

}  // namespace trelvo
