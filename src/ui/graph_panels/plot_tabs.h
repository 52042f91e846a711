#pragma once

#include <imgui.h>

#include <vector>

namespace trelvo {

// One line of a plot: the series it draws, its legend label and its colour (RGBA; the alpha
// of 2 is drawn opaque).
struct PlotLineSpec {
    int series;
    const char* label;
    ImVec4 colour;
};

// One tab of a recording's graph panel and the plot it shows.
struct PlotTabSpec {
    const char* tabLabel;
    const char* plotTitle;
    const char* yFormat;
    std::vector<PlotLineSpec> lines;
};

// The four tabs in their order: accelerations with the computed and the reported speed,
// angular rates, tilts, and the sound level. The report draws the same plots.
const std::vector<PlotTabSpec>& plotTabs();

}  // namespace trelvo
