// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plotting context keeps for each plot between frames, for the module itself and
// for tests and benchmarks that look inside a plot.

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/plot/line.h"
#include "ui/plot/polyline_draw.h"
#include "ui/plot/view.h"

namespace trelvo::plot {

// The most vertices a plot puts into its child window's draw list: below the 65,536 that
// 16-bit indices address, with room to spare for what the GUI library adds to the window.
constexpr int kPlotVertexLimit = 60000;

// A plot that has not been drawn for more than this many frames lets go of what its lines
// keep (LineCache).
constexpr int kKeepLinesFrames = 120;

struct LegendEntry {
    ImGuiID line = 0;
    ImRect rect;
};

// What a line keeps from frame to frame while its caller vouches, by a data id, that its data
// has not changed (SetNextLineDataId): the data's finite extents, the line as decimated for
// the view it was last drawn in and the vertices it was drawn with. A frame with the same data
// id, arrays, view and looks puts these vertices into its draw list again without reading the
// data.
struct LineCache {
    // Which line of the plot: the identity of its label and how many lines with the same
    // label came before it in the frame.
    ImGuiID label = 0;
    int occurrence = 0;
    int lastFrame = -1;  // ImGui's frame count when the line was last given

    std::uint64_t dataId = 0;
    LineSource source;  // the arrays, count, offset and stride the data id came with
    int logAxes = 0;    // the axes (AxisSet) that were logarithmic when it was kept

    bool extentsKnown = false;
    Extents dataX;
    Extents dataY;

    bool orderKnown = false;     // whether `nondecreasing` has been found out
    bool nondecreasing = false;  // the data's finite x values never decrease

    bool decimated = false;
    LineView view;  // what `points` were decimated for
    Polyline points;

    bool thinned = false;  // `thinnedPoints` are `points` thinned to `thinnedTo` points
    std::size_t thinnedTo = 0;
    Polyline thinnedPoints;

    DrawnLine drawn;  // `points`, or `thinnedPoints` when drawnThinned, as drawn
    bool drawnThinned = false;
};

// A tick of an axis: where it is on the axis, its label and the label's width.
struct Tick {
    double position = 0;
    std::string label;
    float width = 0;
};

// An axis's ticks and what they were laid out for. Labels are formatted and measured again
// only when the axis's range, scale, length in pixels, format or font changes, not in every
// frame.
struct AxisTicks {
    struct For {
        Range range;
        Scale scale = Scale::Linear;
        float pixels = 0;
        std::string format;
        const ImFont* font = nullptr;
        float fontSize = 0;
        bool operator==(const For&) const = default;
    };
    bool made = false;
    For madeFor;
    std::vector<Tick> ticks;
};

// A visible line's value under the mouse: the point nearest the mouse's position.
struct TrackedValue {
    std::string label;
    std::string unit;  // as SetNextLineUnit gave it; empty for the axis's format
    ImU32 color = 0;
    double x = 0;
    double y = 0;
};

// One plot's state, kept under the plot's identity.
struct PlotState {
    ImGuiWindow* window = nullptr;  // the child window it is drawn in
    PlotView view;
    Scale scales[2] = {Scale::Linear, Scale::Linear};  // of x and y, which the view's ranges are in

    // Where the parts of the plot were when it was last drawn, in screen coordinates.
    bool laidOut = false;
    ImRect frame;
    ImRect plotArea;
    ImRect xAxisArea;
    ImRect yAxisArea;
    ImRect legendArea;
    std::vector<LegendEntry> legend;
    AxisTicks xTicks;
    AxisTicks yTicks;
    float yLabelWidth = 0;    // grows with the labels, shrinks back when the view is fitted
    int lastFrame = -1;       // ImGui's frame count when it was last drawn
    int vertices = 0;         // vertices in its draw list at its last EndPlot
    int linePointsDrawn = 0;  // points of its lines drawn in its last frame
    int linesDecimated = 0;   // lines whose data was read to be drawn in its last frame
    int linesMeasured = 0;    // lines whose data was read to fit the view in its last frame
    std::vector<LineCache> lineCaches;  // of its lines that came with a data id

    // The mouse tracker of its last frame: shown, at which x value, and the lines' values
    // (values, not axis positions).
    bool tracking = false;
    double trackedX = 0;
    std::vector<TrackedValue> tracked;

    // The mouse gesture in progress.
    enum class Gesture { None, Pan, Box, Legend, Marker };
    Gesture gesture = Gesture::None;
    int gestureAxes = kNoAxis;
    ImVec2 boxStart;
    int draggedMarker = -1;  // in the order of the plot's SetupMarker calls

    int menuFrame = -1;  // the frame in which a right click asked for its menu
    double menuX = 0;
};

// The state of the plot with this identity (ImGui::GetID of its title where BeginPlot was
// called) in the current context, or null when it has never been drawn.
const PlotState* FindPlot(ImGuiID id);

}  // namespace trelvo::plot
