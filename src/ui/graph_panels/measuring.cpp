// SPDX-License-Identifier: GPL-3.0-or-later
// Markers A and B in the plots, and the figures of the visible lines between them.

#include "ui/graph_panels/measuring.h"

#include <imgui.h>

#include <cmath>
#include <string>

#include "ui/graph_panels/draw_series.h"
#include "ui/plot/axis.h"
#include "ui/plot/plot.h"

namespace trelvo {

namespace {

constexpr const char* kMarkerLabels[2] = {"A", "B"};
const ImVec4 kMarkerColours[2] = {ImVec4(1.0f, 0.65f, 0.0f, 1.0f), ImVec4(0.8f, 0.55f, 1.0f, 1.0f)};

// An empty series gives a default PointRun. Otherwise the run points into the series' own points,
// with the same stride and ring offset as drawSeries uses.
analysis::PointRun runOf(const PlotSeries& series) {
    if (series.size() == 0) {
        return {};
    }
    const SeriesPoint* points = series.points.data();
    return {&points->position, &points->value, series.size(), series.offset,
            static_cast<int>(sizeof(SeriesPoint))};
}

// The figures of the visible lines of `tab` between the markers, computed again only when
// the lines, the markers or the visible lines have changed since they were last computed.
void updateFigures(MeasureState& state, std::span<const ShownLine> lines, std::uint64_t build,
                   int tab, const std::vector<int>& visible) {
    // Every one of the five keys must match to reuse the figures. Dragging B changes markers[1]
    // and recomputes them once; later frames with B at rest return here.
    if (state.figuresBuild == build && state.figuresTab == tab &&
        state.figuresMarkers[0] == state.markers[0] &&
        state.figuresMarkers[1] == state.markers[1] && state.figuresLines == visible) {
        return;
    }
    state.figures.clear();
    // Each index in `visible` selects a line of `lines` and must be below lines.size(); the
    // figures follow the order of `visible`.
    for (const int i : visible) {
        const ShownLine& line = lines[static_cast<std::size_t>(i)];
        state.figures.push_back(
            {line.label, line.unit,
             analysis::rangeStats(line.points, state.markers[0], state.markers[1])});
    }
    state.figuresBuild = build;
    state.figuresTab = tab;
    state.figuresMarkers[0] = state.markers[0];
    state.figuresMarkers[1] = state.markers[1];
    state.figuresLines = visible;
    // Counts only recomputations; frames served from the cache leave it as it is.
    ++state.figuresComputed;
}

// A figure as the table shows it: "-" for none.
std::string figure(double value) { return std::isfinite(value) ? plot::formatNumber(value) : "-"; }

void drawFiguresTable(const MeasureState& state, const char* xUnit) {
    // Negative when B lies left of A. figure() prints "-" only for NaN or infinity, so a negative
    // span still shows as a number.
    const double span = state.markers[1] - state.markers[0];
    ImGui::Text("От A до B: %s %s", figure(span).c_str(), xUnit);
    const ImGuiTableFlags flags =
        ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
    // The 10 columns are the label, the unit and the eight values below; the headings and the
    // value list must stay in the same order.
    if (!ImGui::BeginTable("figures", 10, flags)) {
        return;
    }
    for (const char* heading :
         {"Линия", "Ед.", "A", "B", "B - A", "Мин", "Макс", "Среднее", "СКЗ", "Размах"}) {
        ImGui::TableSetupColumn(heading);
    }
    ImGui::TableHeadersRow();
    for (const LineFigures& line : state.figures) {
        const analysis::RangeStats& s = line.stats;
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(line.label);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(line.unit);
        for (const double value :
             {s.atA, s.atB, s.difference(), s.min, s.max, s.mean, s.rms, s.peakToPeak()}) {
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(figure(value).c_str());
        }
    }
    ImGui::EndTable();
}

}  // namespace

// One ShownLine per chart line, in the chart's order, so index i here is line i of the tab, which
// the visible indices passed to drawFigures rely on.
std::vector<ShownLine> shownLines(std::span<const PlotSeries> set, const PlotTabSpec& chart) {
    std::vector<ShownLine> lines;
    lines.reserve(chart.lines.size());
    for (const PlotLineSpec& line : chart.lines) {
        lines.push_back({line.label, line.unit, toImVec4(line.colour),
                         runOf(set[static_cast<std::size_t>(line.series)])});
    }
    return lines;
}

bool bothMarkers(const MeasureState& state) {
    return std::isfinite(state.markers[0]) && std::isfinite(state.markers[1]);
}

void clearMarkers(MeasureState& state) {
    // Both become kUnset, which the std::isfinite checks in this file read as unset.
    state.markers[0] = state.markers[1] = MeasureState::kUnset;
}

// Each marker is given the address of its slot, so dragging it in the plot writes straight into
// state.markers.
void setupMarkers(MeasureState& state) {
    for (int m = 0; m < 2; ++m) {
        plot::SetupMarker(kMarkerLabels[m], &state.markers[m], kMarkerColours[m]);
    }
}

void drawMarkerMenuItems(MeasureState& state, double x) {
    for (int m = 0; m < 2; ++m) {
        const std::string item = std::string("Маркер ") + kMarkerLabels[m];
        if (ImGui::MenuItem(item.c_str())) {
            state.markers[m] = x;
        }
    }
    // The item is enabled while at least one marker is set, even if only one is.
    const bool anyMarker = std::isfinite(state.markers[0]) || std::isfinite(state.markers[1]);
    if (ImGui::MenuItem("Убрать маркеры", nullptr, false, anyMarker)) {
        clearMarkers(state);
    }
}

void drawFigures(MeasureState& state, std::span<const ShownLine> lines,
                 const std::vector<int>& visible, std::uint64_t build, int tab, const char* xUnit) {
    // With one marker or none, nothing is drawn and the cached figures stay as they were.
    if (!bothMarkers(state)) {
        return;
    }
    updateFigures(state, lines, build, tab, visible);
    drawFiguresTable(state, xUnit);
}

}  // namespace trelvo
