// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "datasets/dataset.h"
#include "series/plot_series.h"
#include "ui/graph_panels/chart_lines.h"
#include "ui/graph_panels/measuring.h"
#include "ui/graph_panels/pictures.h"
#include "ui/graph_panels/ride_section.h"
#include "ui/graph_panels/spectrum_window.h"
#include "ui/graph_panels/vibration_tab.h"
#include "ui/plot/axis.h"
#include "ui/plot/plot.h"

namespace trelvo {

// The x axis's format while it is height, in every measured plot.
inline constexpr const char* kHeightAxisFormat = "%g метры";

// The number of tabs in a panel's tab bar of charts: the four of plotTabs(), then «Вибрация».
inline constexpr std::size_t kChartTabs = 5;
inline constexpr std::size_t kVibrationTab = 4;

// The chart of tab `tab`: plotTabs() in their order, then vibrationTab().
const PlotTabSpec& chartOf(std::size_t tab);

// What a tab bar of measured plots keeps between frames, in a recording's panel and in the
// comparison of rides alike: the x range its plots share, the plots still to fit, where a
// plot's menu was asked for, markers A and B with the figures between them, the spectrum
// window and a picture being saved.
struct MeasuredCharts {
    static constexpr std::size_t kTabs = 5;  // the most tabs of one tab bar

    plot::LinkedRange xRange;
    bool fitPending[kTabs] = {};  // tabs that fit their plot when next shown
    double menuX = 0;
    MeasureState measure;
    SpectrumState spectrum;
    PictureState picture;
};

// Every plot fits its lines afresh when next shown.
void refitCharts(MeasuredCharts& charts);

// What a panel's tab bar of charts keeps besides: the axis it was made for, a range that the
// plots are still to show, and a tab to bring to the front.
struct ChartsState {
    bool axisKnown = false;
    bool byHeight = false;               // the axis the panel's state was made for
    bool rangePending[kChartTabs] = {};  // tabs that are still to show `range`
    plot::Range range;                   // along x, asked for by showRange
    int selectPending = -1;              // a tab to bring to the front, or -1
};

// Every plot shows `range` along x when next shown.
void showRange(ChartsState& charts, const plot::Range& range);

// Forgets the range asked for by showRange in the plots that have not shown it yet.
void forgetRange(ChartsState& charts);

// Brings tab `tab` to the front of the tab bar the next time it is drawn.
void selectTab(ChartsState& charts, std::size_t tab);

// The lines of the tab «Вибрация», as recorded or through the ISO filter; asked for only in a
// frame that shows the tab.
using VibrationLines = std::function<ChartLines(bool isoFilter)>;

// How a measured plot draws line i of its ShownLines: under the label its legend knows it by
// (unique within the plot), with the id of its data (plot::SetNextLineDataId), from a panel's
// series, drawn as the ring it is, or else from the line's points with `flags`
// (plot::LineFlags: dots in place of a line).
struct LineSource {
    const char* legend = nullptr;
    std::uint64_t dataId = 0;
    const PlotSeries* series = nullptr;
    int flags = plot::LineFlags_None;
};

// One plot of measured lines, as a recording's panel and the comparison of rides show them:
// the lines with their tracker in their units, the markers, the plot's menu, how saving a
// picture went and the figures between the markers under the plot.
struct MeasuredPlot {
    const char* title;
    const char* xFormat;
    const char* yFormat;
    const char* xUnit;          // of the figures' positions: "мс", "с" or "м"
    const std::string& source;  // what the plot shows: a recording's file name, or the like
    int tab;                    // the plot's tab, for its picture and figures
    bool byHeight;              // the x axis is height: no spectrum
    std::span<const ShownLine> lines;
    std::span<const LineSource> sources;  // one per line
    std::uint64_t build;                  // the same build, the same points in every line
    MeasuredCharts& charts;               // of the plot's tab bar
    plot::LinkedRange& xRange;  // the x range the plot shares: the tab bar's, or one wider
    // What the plot shows behind its lines, set up before them; may be empty.
    const std::function<void()>& setupBehind;
    const SaveFileChooser& chooseSaveFile;
};

// Draws `plot`; returns whether it was begun (it is not while out of view).
bool drawMeasuredPlot(const MeasuredPlot& plot);

// What one frame of a panel's charts is drawn from, and the states of the features drawn in
// and under the plots.
struct ChartsFrame {
    const DataSet& dataSet;
    const SeriesSet& set;
    std::uint64_t build;  // SeriesCache::buildOf the set
    const VibrationLines& vibrationLines;
    MeasuredCharts& plots;
    ChartsState& charts;
    VibrationState& vibration;
    const RideTable* rides;  // null while it is being made
    const RideSectionState& rideSection;
    bool sharedTimeAxis;            // the x ranges of the recordings shown by time are linked
    plot::LinkedRange& sharedTime;  // the x range they share
    const SaveFileChooser& chooseSaveFile;
};

// Lets go of what the plots of the tab bar drawn in the current ID scope kept (their views,
// hidden lines): for a panel that is closed.
void forgetCharts();

// The tab bar "Tabs" with one tab per chart of chartOf(): the plots linked along x, with the
// markers, the rides' bands (by time), the plot menu on a right click, and the figures
// between the markers under the plot. The tab «Вибрация» has its check box of the ISO filter
// above its plot.
void drawCharts(const ChartsFrame& frame);

}  // namespace trelvo
