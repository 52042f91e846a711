// SPDX-License-Identifier: GPL-3.0-or-later
// The tab bar of a recording's charts.
//
//   ranges      fitting the plots and showing a range in all of them
//   plot menu   markers, fitting, the spectrum and saving a picture, on a right click
//   charts      one plot per tab, linked along x, and what is drawn in and under it; the
//               tab bar, which brings a tab to the front when asked

#include "ui/graph_panels/chart_tabs.h"

#include <imgui.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "series/plot_tabs.h"
#include "ui/graph_panels/draw_series.h"

namespace trelvo {

namespace {

// The identity of the tab bar of charts within a panel.
constexpr const char* kTabBar = "Tabs";

}  // namespace

const PlotTabSpec& chartOf(std::size_t tab) {
    return tab == kVibrationTab ? vibrationTab() : plotTabs()[tab];
}

// ---- ranges ---------------------------------------------------------------------------------

void refitCharts(ChartsState& charts) {
    charts.xRange = {};
    std::fill(std::begin(charts.fitPending), std::end(charts.fitPending), true);
    forgetRange(charts);
}

void showRange(ChartsState& charts, const plot::Range& range) {
    charts.range = range;
    std::fill(std::begin(charts.rangePending), std::end(charts.rangePending), true);
}

void forgetRange(ChartsState& charts) {
    std::fill(std::begin(charts.rangePending), std::end(charts.rangePending), false);
}

void selectTab(ChartsState& charts, std::size_t tab) {
    charts.selectPending = static_cast<int>(tab);
}

// ---- plot menu ------------------------------------------------------------------------------

void drawPlotMenu(const PlotMenu& m) {
    double x = 0;
    if (plot::IsPlotMenuRequested(&x)) {
        m.menuX = x;
        ImGui::OpenPopup("plot_menu");
    }
    if (!ImGui::BeginPopup("plot_menu")) {
        return;
    }
    drawMarkerMenuItems(m.measure, m.menuX);
    if (ImGui::MenuItem("Показать всё")) {
        m.fitPending = true;
    }
    drawSpectrumMenuItem(m.spectrum, m.measure, m.byHeight, m.source, m.plotTitle, m.yFormat,
                         m.lines, m.visible);
    drawPictureMenuItem(m.picture, m.source, m.plotTitle, m.tab, m.chooseSaveFile);
    ImGui::EndPopup();
}

namespace {

// ---- charts ---------------------------------------------------------------------------------

// The lines of chart `t` in this frame.
ChartLines linesOf(const ChartsFrame& f, std::size_t t) {
    if (t == kVibrationTab) {
        return f.vibrationLines(f.vibration.isoFilter);
    }
    return {plotTabs()[t], f.set, f.build};
}

// The plot of chart `t`, its lines linked along x to `link`, then its menu, how saving a
// picture went and the figures between the markers.
void drawChart(const ChartsFrame& f, std::size_t t, plot::LinkedRange& link, bool shared) {
    ChartsState& charts = f.charts;
    if (t == kVibrationTab) {
        drawVibrationOptions(f.vibration);
    }
    const ChartLines source = linesOf(f, t);
    const PlotTabSpec& chart = source.chart;
    const int index = static_cast<int>(t);
    const bool byHeight = f.dataSet.byHeight;
    plot::SetNextAxisLink(plot::Axis::X1, &link);
    if (std::exchange(charts.fitPending[t], false)) {
        plot::SetNextAxesToFit();
    }
    const bool showRange = charts.rangePending[t];
    if (showRange) {
        plot::SetNextAxisLimits(plot::Axis::X1, charts.range.min, charts.range.max);
    }
    capturePictureIfAsked(f.picture, index);
    const std::vector<ShownLine> lines = shownLines(source.series, chart);
    std::vector<int> visible;
    if (!plot::BeginPlot(chart.plotTitle, ImVec2(-1, 0))) {
        return;
    }
    if (showRange) {
        // The linked range carries the range to the other tabs, but for those that fit
        // themselves to their lines when next shown.
        for (std::size_t o = 0; o < kChartTabs; ++o) {
            charts.rangePending[o] = charts.rangePending[o] && charts.fitPending[o];
        }
        charts.rangePending[t] = false;
    }
    plot::SetupAxisFormat(plot::Axis::X1, byHeight ? "%g метры" : "%g мс");
    plot::SetupAxisFormat(plot::Axis::Y1, chart.yFormat);
    plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
    setupMarkers(f.measure);
    if (f.rides != nullptr && !byHeight) {
        setupRideBands(*f.rides, f.rideSection);
    }
    for (std::size_t i = 0; i < chart.lines.size(); ++i) {
        const PlotLineSpec& line = chart.lines[i];
        if (!plot::IsLineHidden(line.label)) {
            visible.push_back(static_cast<int>(i));
        }
        plot::SetNextLineDataId(source.dataId(line));
        plot::SetNextLineUnit(line.unit);
        drawSeries(source.seriesOf(line), line.label, toImVec4(line.colour));
    }
    plot::EndPlot();
    if (shared) {
        charts.xRange = f.sharedTime;
    }
    drawPlotMenu({.measure = f.measure,
                  .spectrum = f.spectrum,
                  .picture = f.picture,
                  .menuX = charts.menuX,
                  .fitPending = charts.fitPending[t],
                  .byHeight = byHeight,
                  .source = f.dataSet.fileName,
                  .plotTitle = chart.plotTitle,
                  .yFormat = chart.yFormat,
                  .tab = index,
                  .lines = lines,
                  .visible = visible,
                  .chooseSaveFile = f.chooseSaveFile});
    drawPictureOutcome(f.picture);
    drawFigures(f.measure, lines, visible, source.build, index, byHeight ? "м" : "мс");
}

}  // namespace

void forgetCharts() {
    // The tab bar scopes its tabs by its identity, and each tab its plot by the tab's label.
    ImGui::PushID(kTabBar);
    for (std::size_t t = 0; t < kChartTabs; ++t) {
        ImGui::PushID(chartOf(t).tabLabel);
        plot::ForgetPlot(ImGui::GetID(chartOf(t).plotTitle));
        ImGui::PopID();
    }
    ImGui::PopID();
}

void drawCharts(const ChartsFrame& f) {
    if (!ImGui::BeginTabBar(kTabBar)) {
        return;
    }
    const bool shared = f.sharedTimeAxis && !f.dataSet.byHeight && !f.charts.byHeight;
    plot::LinkedRange& link = shared ? f.sharedTime : f.charts.xRange;
    IM_ASSERT(plotTabs().size() + 1 == kChartTabs);
    for (std::size_t t = 0; t < kChartTabs; ++t) {
        // Asked for once: the tab bar brings the tab to the front from its next layout on.
        ImGuiTabItemFlags flags = ImGuiTabItemFlags_None;
        if (f.charts.selectPending == static_cast<int>(t)) {
            flags = ImGuiTabItemFlags_SetSelected;
            f.charts.selectPending = -1;
        }
        if (ImGui::BeginTabItem(chartOf(t).tabLabel, nullptr, flags)) {
            drawChart(f, t, link, shared);
            ImGui::EndTabItem();
        }
    }
    ImGui::EndTabBar();
}

}  // namespace trelvo
