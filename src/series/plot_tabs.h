// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace trelvo {

// A line's colour, each channel from 0 to 1 (an alpha of 2 is drawn opaque).
struct Rgba {
    float r, g, b, a;
};

// One line of a chart: the series it draws, its legend label, its colour, and the unit of its
// values as the panel writes it after a number (the tracker, the figures, the spectrum): the
// chart's `valueUnit` unless the line's quantity is another.
struct PlotLineSpec {
    int series;
    const char* label;
    Rgba colour;
    const char* unit;
};

// One chart: the tab of a recording's graph panel that shows it, its title, the format of
// the value axis's tick labels in the panel, what the value axis measures and in which
// unit (written out on the report's charts), and its lines.
struct PlotTabSpec {
    const char* tabLabel;
    const char* plotTitle;
    const char* yFormat;
    const char* valueTitle;
    const char* valueUnit;
    std::vector<PlotLineSpec> lines;
};

// The four charts in their order: accelerations with the computed and the reported speed,
// angular rates, tilts, and the sound level. The graph panel and the report draw these.
const std::vector<PlotTabSpec>& plotTabs();

// The chart of the fifth tab, «Вибрация», after those of plotTabs(): the vibration in mg. Its
// lines' `series` number the lines of a VibrationSeries (series/vibration_series.h), not
// series of a SeriesSet, so it stands apart from plotTabs(), which the report draws.
const PlotTabSpec& vibrationTab();

// The value axis's title as the report writes it: "quantity, unit".
std::string valueAxisLabel(const PlotTabSpec& chart);

}  // namespace trelvo
