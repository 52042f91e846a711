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

// The number of tabs in a panel's tab bar of charts: the four of plotTabs(), then «Вибрация».
inline constexpr std::size_t kChartTabs = 5;
inline constexpr std::size_t kVibrationTab = 4;

// The chart of tab `tab`: plotTabs() in their order, then vibrationTab().
const PlotTabSpec& chartOf(std::size_t tab);

// What the tab bar of charts keeps: the x range the plots share, and what each plot is still
// to do when it is next shown.
struct ChartsState {
    bool axisKnown = false;
    bool byHeight = false;               // the axis the panel's state was made for
    plot::LinkedRange xRange;            // the plots' x range
    bool fitPending[kChartTabs] = {};    // tabs that fit their plot when next shown
    bool rangePending[kChartTabs] = {};  // tabs that are still to show `range`
    plot::Range range;                   // along x, asked for by showRange
    double menuX = 0;                    // where the plot's menu was asked for
    int selectPending = -1;              // a tab to bring to the front, or -1
};

// Every plot fits its lines afresh when next shown, and shows no range asked for before.
void refitCharts(ChartsState& charts);

// Every plot shows `range` along x when next shown.
void showRange(ChartsState& charts, const plot::Range& range);

// Forgets the range asked for by showRange in the plots that have not shown it yet.
void forgetRange(ChartsState& charts);

// Brings tab `tab` to the front of the tab bar the next time it is drawn.
void selectTab(ChartsState& charts, std::size_t tab);

// The lines of the tab «Вибрация», as recorded or through the ISO filter; asked for only in a
// frame that shows the tab.
using VibrationLines = std::function<ChartLines(bool isoFilter)>;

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
void drawPlotMenu(const PlotMenu& menu);

// What one frame of a panel's charts is drawn from, and the states of the features drawn in
// and under the plots.
struct ChartsFrame {
    const DataSet& dataSet;
    const SeriesSet& set;
    std::uint64_t build;  // SeriesCache::buildOf the set
    const VibrationLines& vibrationLines;
    ChartsState& charts;
    MeasureState& measure;
    SpectrumState& spectrum;
    PictureState& picture;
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
