// SPDX-License-Identifier: GPL-3.0-or-later
// The tab bar of a recording's charts, and the measured plot that it and the comparison of
// rides draw their tabs with.
//
//   ranges      fitting the plots and showing a range in all of them
//   plot menu   markers, fitting, the spectrum and saving a picture, on a right click; the
//               measured plot, with its lines, markers, menu and figures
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

void refitCharts(MeasuredCharts& charts) {
    charts.xRange = {};
    std::fill(std::begin(charts.fitPending), std::end(charts.fitPending), true);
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

namespace {

// What a plot's menu works on: the markers, fitting the plot, the spectrum of its lines and a
// picture of it.
struct PlotMenu {
    MeasureState& measure;
    SpectrumState& spectrum;
    PictureState& picture;
    double& menuX;     // where the menu was asked for, along x
    bool& fitPending;  // set by «Показать всё»: the plot fits its lines when next shown
    bool byHeight;     // the x axis is height: no spectrum
    const std::string& source;  // what the plot shows: a recording's file name, or the like
    const char* plotTitle;
    const char* yFormat;
    int tab;
    std::span<const ShownLine> lines;
    const std::vector<int>& visible;  // the visible lines, by their index in `lines`
    const SaveFileChooser& chooseSaveFile;
};

// After the plot has ended: opens its menu on a right click and draws it while open:
// «Маркер A», «Маркер B», «Убрать маркеры», «Показать всё», «Спектр между маркерами» and
// «Сохранить как PNG…».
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

}  // namespace

bool drawMeasuredPlot(const MeasuredPlot& p) {
    MeasuredCharts& charts = p.charts;
    const auto tab = static_cast<std::size_t>(p.tab);
    plot::SetNextAxisLink(plot::Axis::X1, &p.xRange);
    if (std::exchange(charts.fitPending[tab], false)) {
        plot::SetNextAxesToFit();
    }
    capturePictureIfAsked(charts.picture, p.tab);
    if (!plot::BeginPlot(p.title, ImVec2(-1, 0))) {
        return false;
    }
    plot::SetupAxisFormat(plot::Axis::X1, p.xFormat);
    plot::SetupAxisFormat(plot::Axis::Y1, p.yFormat);
    plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
    setupMarkers(charts.measure);
    if (p.setupBehind) {
        p.setupBehind();
    }
    std::vector<int> visible;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const ShownLine& line = p.lines[i];
        const LineSource& source = p.sources[i];
        if (!plot::IsLineHidden(source.legend)) {
            visible.push_back(static_cast<int>(i));
        }
        plot::SetNextLineDataId(source.dataId);
        plot::SetNextLineUnit(line.unit);
        if (source.series != nullptr) {
            drawSeries(*source.series, source.legend, line.colour);
        } else {
            plot::SetNextLineStyle(line.colour, 2.0f);
            plot::PlotLine(source.legend, line.points.positions, line.points.values,
                           line.points.count, source.flags);
        }
    }
    plot::EndPlot();
    drawPlotMenu({.measure = charts.measure,
                  .spectrum = charts.spectrum,
                  .picture = charts.picture,
                  .menuX = charts.menuX,
                  .fitPending = charts.fitPending[tab],
                  .byHeight = p.byHeight,
                  .source = p.source,
                  .plotTitle = p.title,
                  .yFormat = p.yFormat,
                  .tab = p.tab,
                  .lines = p.lines,
                  .visible = visible,
                  .chooseSaveFile = p.chooseSaveFile});
    drawPictureOutcome(charts.picture);
    drawFigures(charts.measure, p.lines, visible, p.build, p.tab, p.xUnit);
    return true;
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

// The plot of chart `t`, its lines linked along x to `link`, and what is drawn under it.
void drawChart(const ChartsFrame& f, std::size_t t, plot::LinkedRange& link, bool shared) {
    ChartsState& charts = f.charts;
    if (t == kVibrationTab) {
        drawVibrationOptions(f.vibration);
    }
    const ChartLines source = linesOf(f, t);
    const PlotTabSpec& chart = source.chart;
    const bool byHeight = f.dataSet.byHeight;
    const bool showRange = charts.rangePending[t];
    if (showRange) {
        plot::SetNextAxisLimits(plot::Axis::X1, charts.range.min, charts.range.max);
    }
    const std::vector<ShownLine> lines = shownLines(source.series, chart);
    std::vector<LineSource> sources;
    sources.reserve(chart.lines.size());
    for (const PlotLineSpec& line : chart.lines) {
        sources.push_back({line.label, source.dataId(line), &source.seriesOf(line)});
    }
    const std::function<void()> bands = [&f, byHeight] {
        if (f.rides != nullptr && !byHeight) {
            setupRideBands(*f.rides, f.rideSection);
        }
    };
    const bool begun = drawMeasuredPlot({.title = chart.plotTitle,
                                         .xFormat = byHeight ? kHeightAxisFormat : "%g мс",
                                         .yFormat = chart.yFormat,
                                         .xUnit = byHeight ? "м" : "мс",
                                         .source = f.dataSet.fileName,
                                         .tab = static_cast<int>(t),
                                         .byHeight = byHeight,
                                         .lines = lines,
                                         .sources = sources,
                                         .build = source.build,
                                         .charts = f.plots,
                                         .xRange = link,
                                         .setupBehind = bands,
                                         .chooseSaveFile = f.chooseSaveFile});
    if (begun && showRange) {
        // The linked range carries the range to the other tabs, but for those that fit
        // themselves to their lines when next shown.
        for (std::size_t o = 0; o < kChartTabs; ++o) {
            charts.rangePending[o] = charts.rangePending[o] && f.plots.fitPending[o];
        }
        charts.rangePending[t] = false;
    }
    if (begun && shared) {
        f.plots.xRange = f.sharedTime;
    }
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
    plot::LinkedRange& link = shared ? f.sharedTime : f.plots.xRange;
    static_assert(kChartTabs <= MeasuredCharts::kTabs);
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
