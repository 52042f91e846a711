// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of rides: the «Ср.» check boxes of the ride tables and the window
// «Сравнение поездок».
//
//   ticks     a ride table's check box
//   made      what the window makes when the set of rides changes: labels and table cells
//   charts    one plot per tab overlaying the rides, with the panel's markers, menu, figures
//   figures   the table of the rides' figures
//   window    the window itself

#include "ui/graph_panels/compare_window.h"

#include <imgui.h>

#include <algorithm>
#include <span>
#include <utility>

#include "analysis/figure_comparison.h"
#include "ui/graph_panels/chart_tabs.h"
#include "ui/graph_panels/draw_series.h"

namespace trelvo {

namespace {

constexpr const char* kWindowTitle = "Сравнение поездок";
// What the spectrum's title and a picture's name say the plots show.
const std::string kSource = "Сравнение";
// The table shows at least this many rows of figures, scrolling the rest.
constexpr int kMinFigureRows = 6;

}  // namespace

// ---- ticks ----------------------------------------------------------------------------------

void drawRideTick(const RideTicks& ticks, const analysis::Ride& ride) {
    RideComparison& rides = ticks.comparison.rides;
    const RideKey key{ticks.recording, ride.number};
    bool ticked = rides.contains(key);
    const bool refused = !ticked && rides.full();
    ImGui::BeginDisabled(refused);
    // As tall as the row's text, so that the box leaves the table's rows as they were.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
    const bool clicked = ImGui::Checkbox("##Ср", &ticked);
    ImGui::PopStyleVar();
    if (clicked) {
        if (ticked) {
            const DataSet& dataSet = ticks.dataSet;
            rides.add(key, dataSet.fileName, ride,
                      [&dataSet] { return analysis::rideInputOf(dataSet.decodedSamples); });
        } else {
            rides.remove(key);
        }
    }
    ImGui::EndDisabled();
    if (refused && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", kCompareFullText);
    }
}

namespace {

// ---- made -----------------------------------------------------------------------------------

// The columns of the table of figures: the figure, its unit, one per ride, and «Разница»
// when there are two rides.
int figureColumns(std::size_t rides) { return 2 + static_cast<int>(rides) + (rides == 2 ? 1 : 0); }

// A figure's heading without its unit, which has a column of its own: "Vмакс".
std::string figureName(const analysis::RideFigure& figure) { return figure.quantity; }

// The labels and the table's cells of the rides compared now, made once per set of rides.
// The plots fit the new set, and a spectrum of rides that may be gone closes.
void follow(Comparison& c) {
    CompareWindowState& w = c.window;
    if (w.madeFor == c.rides.generation()) {
        return;
    }
    w.madeFor = c.rides.generation();
    const std::span<const ComparedRide> rides = c.rides.rides();
    w.lineLabels.clear();
    for (const ComparedRide& r : rides) {
        w.lineLabels.push_back(r.label + "##" + std::to_string(r.colour));
    }
    w.cells.clear();
    for (const analysis::RideFigure& figure : analysis::comparedFigures()) {
        w.cells.push_back(figureName(figure));
        w.cells.emplace_back(figure.unit);
        for (const ComparedRide& r : rides) {
            w.cells.push_back(analysis::rideCellText(figure, r.ride));
        }
        if (rides.size() == 2) {
            w.cells.push_back(analysis::differenceCellText(figure, rides[0].ride, rides[1].ride));
        }
    }
    refitCharts(w);
    w.spectrum.open = false;
    w.spectrum.lines.clear();
}

// The points now run along the other axis: the plots fit them afresh, and the markers and
// the spectrum, in the other axis's unit, go.
void setAxis(CompareWindowState& w, bool byHeight) {
    w.byHeight = byHeight;
    refitCharts(w);
    clearMarkers(w.measure);
    w.spectrum.open = false;
}

// ---- charts ---------------------------------------------------------------------------------

// A number naming the points of ride `i` in this set of rides along this axis.
std::uint64_t linesBuild(const CompareWindowState& w) {
    return w.madeFor * 2 + (w.byHeight ? 1 : 0);
}

// The plot of chart `t`: the rides' lines, measured as a panel's are.
void drawOverlayChart(Comparison& c, std::size_t t, const SaveFileChooser& chooseSaveFile) {
    CompareWindowState& w = c.window;
    const OverlayChartSpec& chart = overlayCharts()[t];
    const std::span<const ComparedRide> rides = c.rides.rides();
    std::vector<ShownLine> lines;
    lines.reserve(rides.size());
    for (const ComparedRide& r : rides) {
        const std::vector<float>& positions = r.positions(w.byHeight);
        const std::vector<float>& values = r.values[t];
        const int count = static_cast<int>(std::min(positions.size(), values.size()));
        lines.push_back({r.label.c_str(),
                         chart.unit,
                         toImVec4(overlayColours()[r.colour]),
                         {positions.data(), values.data(), count}});
    }

    const std::uint64_t build = linesBuild(w);
    std::vector<LineSource> sources;
    sources.reserve(rides.size());
    for (std::size_t i = 0; i < rides.size(); ++i) {
        sources.push_back({w.lineLabels[i].c_str(),
                           (build * kOverlayCharts + t) * RideComparison::kMaxRides + i + 1});
    }
    drawMeasuredPlot({.title = chart.tabLabel,
                      .xFormat = w.byHeight ? kHeightAxisFormat : "%g с",
                      .yFormat = chart.yFormat,
                      .xUnit = w.byHeight ? "м" : "с",
                      .source = kSource,
                      .tab = static_cast<int>(t),
                      .byHeight = w.byHeight,
                      .lines = lines,
                      .sources = sources,
                      .build = build,
                      .charts = w,
                      .xRange = w.xRange,
                      .setupBehind = {},
                      .chooseSaveFile = chooseSaveFile});
}

// ---- figures --------------------------------------------------------------------------------

// The table of figures: a row per figure, a column per ride headed by its label in its
// colour, and «Разница» (second − first) for two rides. It takes the rest of the window, and
// at least a few rows.
void drawFigureTable(const Comparison& c) {
    const CompareWindowState& w = c.window;
    const std::span<const ComparedRide> rides = c.rides.rides();
    const int columns = figureColumns(rides.size());
    const ImGuiStyle& style = ImGui::GetStyle();
    const float rowHeight = ImGui::GetTextLineHeight() + 2 * style.CellPadding.y;
    const float height =
        std::max(ImGui::GetContentRegionAvail().y,
                 rowHeight * (kMinFigureRows + 1) + style.ScrollbarSize + 2 * style.CellPadding.y);
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY |
                                  ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg |
                                  ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("compare_figures", columns, flags, ImVec2(0, height))) {
        return;
    }
    ImGui::TableSetupScrollFreeze(1, 1);
    ImGui::TableSetupColumn("Показатель");
    ImGui::TableSetupColumn("Ед.");
    for (const ComparedRide& r : rides) {
        ImGui::TableSetupColumn(r.label.c_str());
    }
    if (rides.size() == 2) {
        ImGui::TableSetupColumn("Разница");
    }
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (int column = 0; column < columns; ++column) {
        if (!ImGui::TableSetColumnIndex(column)) {
            continue;
        }
        const auto ride = static_cast<std::size_t>(column - 2);
        const bool ofRide = column >= 2 && ride < rides.size();
        if (ofRide) {
            ImGui::PushStyleColor(ImGuiCol_Text, toImVec4(overlayColours()[rides[ride].colour]));
        }
        ImGui::PushID(column);  // two rides may have the same label
        ImGui::TableHeader(ImGui::TableGetColumnName(column));
        ImGui::PopID();
        if (ofRide) {
            ImGui::PopStyleColor();
        }
    }
    const auto rows = static_cast<int>(w.cells.size() / static_cast<std::size_t>(columns));
    ImGuiListClipper clipper;
    clipper.Begin(rows);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            ImGui::TableNextRow();
            for (int column = 0; column < columns; ++column) {
                if (ImGui::TableNextColumn()) {  // false when scrolled out of view
                    const std::size_t cell = static_cast<std::size_t>(row * columns + column);
                    ImGui::TextUnformatted(w.cells[cell].c_str());
                }
            }
        }
    }
    ImGui::EndTable();
}

}  // namespace

// ---- window ---------------------------------------------------------------------------------

void drawCompareWindow(Comparison& comparison, const SaveFileChooser& chooseSaveFile) {
    CompareWindowState& w = comparison.window;
    if (comparison.rides.empty()) {
        w.spectrum.open = false;
        return;
    }
    follow(comparison);
    // At first right of the ride tables' check boxes, numbers and start times, so that more
    // rides can be ticked while it is open.
    ImGui::SetNextWindowPos(ImVec2(300, 40), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(960, 660), ImGuiCond_FirstUseEver);
    // Opaque: the panels under it would show through its plots and their pictures.
    ImGui::SetNextWindowBgAlpha(1.0f);
    bool open = true;
    if (ImGui::Begin(kWindowTitle, &open)) {
        bool byHeight = w.byHeight;
        if (ImGui::Checkbox("По высоте", &byHeight)) {
            setAxis(w, byHeight);
        }
        if (ImGui::BeginTabBar("compare_tabs")) {
            for (std::size_t t = 0; t < kOverlayCharts; ++t) {
                if (ImGui::BeginTabItem(overlayCharts()[t].tabLabel)) {
                    drawOverlayChart(comparison, t, chooseSaveFile);
                    ImGui::EndTabItem();
                }
            }
            ImGui::EndTabBar();
        }
        ImGui::Separator();
        drawFigureTable(comparison);
    }
    ImGui::End();
    drawSpectrumWindow(w.spectrum, &w);
    if (!open) {
        comparison.rides.clear();
        w.spectrum.open = false;
    }
}

}  // namespace trelvo
