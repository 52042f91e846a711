// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/archive_tab/history_plot.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "ui/archive_tab/fleet_table.h"
#include "ui/graph_panels/measuring.h"
#include "ui/plot/axis.h"
#include "ui/plot/plot.h"

namespace trelvo {

namespace {

constexpr float kLeastMargin = 3.0f;   // days before the first visit and after the last
constexpr float kMarginShare = 0.05f;  // of the span of the dates and of the values

// The column of `figure` in a stored ride's values.
std::size_t columnOf(const analysis::RideFigure& figure) {
    // Valid only when `figure` is an element of rideFigures(). Its index there is taken as its
    // column in StoredRide::values.
    const std::span<const analysis::RideFigure> all = analysis::rideFigures();
    return static_cast<std::size_t>(&figure - all.data());
}

analysis::PointRun run(const std::vector<float>& xs, const std::vector<float>& ys) {
    // The run only borrows pointers into `xs` and `ys`. Those vectors must outlive it and must not
    // grow while it is used.
    return {.positions = xs.data(), .values = ys.data(), .count = static_cast<int>(xs.size())};
}

}  // namespace

float dayNumber(std::chrono::year_month_day date) {
    // Counts whole days since 1970-01-01, so 1970-01-02 gives 1. Today's counts, around twenty
    // thousand, are exact in a float.
    return static_cast<float>(std::chrono::sys_days(date).time_since_epoch().count());
}

HistoryLines historyLines(const analysis::RideFigure& figure, std::span<const VisitRides> visits,
                          std::span<const archive::HistoryRow> history) {
    HistoryLines lines;
    const std::size_t column = columnOf(figure);
    for (const VisitRides& visit : visits) {
        const float day = dayNumber(visit.date);
        for (const archive::StoredRide& ride : visit.rides) {
            // A ride whose values are too short for this column, or that lacks this value, adds no
            // dot.
            if (column < ride.values.size() && ride.values[column]) {
                lines.rideDays.push_back(day);
                lines.rideValues.push_back(static_cast<float>(*ride.values[column]));
            }
        }
    }
    const archive::HistoryRow* last = nullptr;
    std::optional<float> first;
    // Only rows of this figure count. `first` is the date of the first such row and `last` is the
    // final one, in the order the rows are given.
    for (const archive::HistoryRow& row : history) {
        if (row.figure != figure.name) continue;
        const float day = dayNumber(row.date);
        if (!first) first = day;
        if (row.summary.median) {
            lines.medianDays.push_back(day);
            lines.medianValues.push_back(static_cast<float>(*row.summary.median));
        }
        last = &row;
    }
    // Without a history row of this figure, xView and yView stay empty, even when ride dots were
    // found.
    if (last == nullptr) {
        return lines;
    }
    const float end = dayNumber(last->date);
    // For example, rows 100 days apart give 100 × 0.05 = 5 days of margin on each side. Rows 20
    // days apart would give 1 day, so the 3-day floor applies.
    const float margin = std::max(kLeastMargin, (end - *first) * kMarginShare);
    lines.xView = plot::Range{*first - margin, end + margin};
    // The limits come from the last matching row only. Each one is drawn as a two-point horizontal
    // line across the whole initial x view.
    if (last->limitMin || last->limitMax) {
        lines.limitDays = {*first - margin, end + margin};
        if (last->limitMin) lines.limitMin.assign(2, static_cast<float>(*last->limitMin));
        if (last->limitMax) lines.limitMax.assign(2, static_cast<float>(*last->limitMax));
    }
    plot::Extents values;
    // The limit values are included so that the limit lines fall inside the first y view.
    for (const std::vector<float>* ys :
         {&lines.rideValues, &lines.medianValues, &lines.limitMin, &lines.limitMax}) {
        for (const float y : *ys) values.include(y);
    }
    if (!values.empty()) {
        const plot::Range y = values.fitted();
        // For example, fitted values from 10 to 30 give a pad of 1 and a view of 9 to 31.
        const double pad = y.size() * kMarginShare;
        lines.yView = plot::Range{y.min - pad, y.max + pad};
    }
    return lines;
}

std::vector<const analysis::RideFigure*> historyFigures() {
    std::vector<const analysis::RideFigure*> figures;
    for (const analysis::RideFigure& figure : analysis::rideFigures()) {
        if (figure.kind == analysis::FigureKind::measured) figures.push_back(&figure);
    }
    return figures;
}

// Raising `build` tells drawMeasuredPlot that the lines are new. `viewPending` makes the next draw
// apply the lines' initial view.
void refitHistory(HistoryPlotState& state) {
    state.viewPending = true;
    ++state.build;
}

bool drawHistoryPlot(HistoryPlotState& state, const HistoryLines& lines, const std::string& liftId,
                     const SaveFileChooser& chooseSaveFile) {
    const std::vector<const analysis::RideFigure*> figures = historyFigures();
    // Pulls an index left from a longer list back onto the last figure.
    state.figure = std::min(state.figure, figures.size() - 1);
    bool changed = false;
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 16);
    if (ImGui::BeginCombo("Показатель", figures[state.figure]->header)) {
        for (std::size_t i = 0; i < figures.size(); ++i) {
            // Choosing the figure already shown changes nothing and does not refit.
            if (ImGui::Selectable(figures[i]->header, i == state.figure) && i != state.figure) {
                state.figure = i;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    if (changed) {
        refitHistory(state);
        // Returns before drawing the plot, because `lines` still belongs to the old figure. The
        // caller rebuilds them, and the refit waits for the next frame.
        return true;
    }
    const analysis::RideFigure& figure = *figures[state.figure];
    const std::string yFormat = std::string("%g ") + figure.unit;
    const ImVec4 rideColour{0.35f, 0.6f, 1.0f, 1.0f};
    const ImVec4 medianColour{1.0f, 1.0f, 1.0f, 1.0f};
    const ImVec4 limitColour = kFailureColour;
    std::vector<ShownLine> shown = {
        {"Поездки", figure.unit, rideColour, run(lines.rideDays, lines.rideValues)},
        {"Медиана визита", figure.unit, medianColour, run(lines.medianDays, lines.medianValues)},
    };
    std::vector<LineSource> sources = {
        {.legend = "Поездки", .flags = plot::LineFlags_Markers},
        {.legend = "Медиана визита"},
    };
    if (!lines.limitMin.empty()) {
        shown.push_back(
            {"Предел, мин", figure.unit, limitColour, run(lines.limitDays, lines.limitMin)});
        sources.push_back({.legend = "Предел, мин"});
    }
    if (!lines.limitMax.empty()) {
        shown.push_back(
            {"Предел, макс", figure.unit, limitColour, run(lines.limitDays, lines.limitMax)});
        sources.push_back({.legend = "Предел, макс"});
    }
    // The flag is cleared here, so the initial view is applied once; later pans and zooms are
    // kept. Without an x view, the linked range is unset and the charts refit themselves.
    if (std::exchange(state.viewPending, false)) {
        if (lines.xView) {
            state.xRange = {lines.xView->min, lines.xView->max, true};
        } else {
            state.xRange.set = false;
            refitCharts(state.charts);
        }
        if (lines.yView) {
            // This applies only to the plot drawn next, which is the one below.
            plot::SetNextAxisLimits(plot::Axis::Y1, lines.yView->min, lines.yView->max);
        }
    }
    // Under the ImGui convention, the part after ## is hidden from the shown title but kept in the
    // ID, which keeps this plot apart from others with the same heading.
    const std::string title = std::string(figure.header) + "##history";
    const std::function<void()> nothingBehind;
    drawMeasuredPlot({.title = title.c_str(),
                      .xFormat = plot::kDateFormat,
                      .yFormat = yFormat.c_str(),
                      .xUnit = "сут",
                      .source = liftId,
                      .tab = 0,
                      .byHeight = true,
                      .lines = shown,
                      .sources = sources,
                      .build = state.build,
                      .charts = state.charts,
                      .xRange = state.xRange,
                      .setupBehind = nothingBehind,
                      .chooseSaveFile = chooseSaveFile});
    // The figure was unchanged in this frame, so the caller keeps its lines.
    return false;
}

}  // namespace trelvo
