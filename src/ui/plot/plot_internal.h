#pragma once

// What the plotting context keeps for each plot between frames, for the module itself and
// for tests and benchmarks that look inside a plot.

#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

#include "ui/plot/view.h"

namespace trelvo::plot {

// The most vertices a plot puts into its child window's draw list: below the 65,536 that
// 16-bit indices address, with room to spare for what the GUI library adds to the window.
constexpr int kPlotVertexLimit = 60000;

struct LegendEntry {
    ImGuiID line = 0;
    ImRect rect;
};

// One plot's state, kept under the plot's identity.
struct PlotState {
    PlotView view;

    // Where the parts of the plot were when it was last drawn, in screen coordinates.
    bool laidOut = false;
    ImRect frame;
    ImRect plotArea;
    ImRect xAxisArea;
    ImRect yAxisArea;
    ImRect legendArea;
    std::vector<LegendEntry> legend;
    float yLabelWidth = 0;    // grows with the labels, shrinks back when the view is fitted
    int lastFrame = -1;       // ImGui's frame count when it was last drawn
    int vertices = 0;         // vertices in its draw list at its last EndPlot
    int linePointsDrawn = 0;  // points of its lines drawn in its last frame

    // The mouse gesture in progress.
    enum class Gesture { None, Pan, Box, Legend };
    Gesture gesture = Gesture::None;
    int gestureAxes = kNoAxis;
    ImVec2 boxStart;
};

// The state of the plot with this identity (ImGui::GetID of its title where BeginPlot was
// called) in the current context, or null when it has never been drawn.
const PlotState* FindPlot(ImGuiID id);

}  // namespace trelvo::plot
