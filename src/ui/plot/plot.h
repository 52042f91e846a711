// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Line plots drawn with Dear ImGui. Immediate mode like the GUI library itself: every frame
// a plot is begun, given its axis formats and lines, and ended; what lasts between frames
// (the axis ranges, hidden lines) is kept by the plotting context under the plot's ImGui
// identity.
//
//   if (plot::BeginPlot("Звук", ImVec2(-1, 0))) {
//       plot::SetupAxisFormat(plot::Axis::X1, "%g мс");
//       plot::SetupAxisFormat(plot::Axis::Y1, "%g db");
//       plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
//       plot::SetNextLineStyle(ImVec4(1, 0, 0, 2), 2.0f);
//       plot::PlotLine("Шум", xs, ys, count, 0, offset, stride);
//       plot::EndPlot();
//   }
//
// Each plot draws into a child window of its own, so one plot's vertices never crowd
// another's, and keeps its own vertex count within what 16-bit indices can address however
// many points it is given.

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/plot/axis.h"

namespace trelvo::plot {

// The plotting context. Create it after the GUI context and destroy it before; creating one
// makes it current when none is.
struct Context;

Context* CreateContext();
void DestroyContext(Context* context = nullptr);
Context* GetCurrentContext();

// The screen's content scale, as the GUI's font and style follow it: the sizes of every plot
// given in pixels below (the default size, line widths), and those of its ticks, legend,
// markers, bands, tracker and grab distances, are multiplied by it. 1 by default; a scale that
// is not a positive number is taken as 1. Applies to the whole process from the next plot on.
void SetContentScale(float scale);
float GetContentScale();

// A plot's axes: one horizontal and one vertical.
enum class Axis { X1, Y1 };

// A range that plots linked to it share (SetNextAxisLink): each linked plot starts its frame
// with the range, and leaves its own range there at EndPlot. Unset until a plot has done so;
// clearing `set` lets the next linked plot fit or keep its own range instead.
struct LinkedRange {
    double min = 0;
    double max = 0;
    bool set = false;
};

// Links an axis of the next plot to `link`, which must outlive the plot's EndPlot. Applies
// to the next BeginPlot only, as do the two calls below; the last call wins.
void SetNextAxisLink(Axis axis, LinkedRange* link);
// Shows this range on an axis of the next plot from its frame on, as if the user had zoomed
// there; a range that cannot be shown is ignored.
void SetNextAxisLimits(Axis axis, double min, double max);
// Fits both axes of the next plot to its lines, as a double click does.
void SetNextAxesToFit();

// Lets go of everything kept for the plot with this identity (its view, hidden lines and what
// its lines kept): a plot begun under it again starts as a new one.
void ForgetPlot(ImGuiID id);

// Begins a plot titled `title` (text after "##" is not shown but still identifies the plot).
// A size of 0 on either side takes the default (400 by 300 pixels at a content scale of 1), a
// negative width or height the space available less its magnitude, so (-1, 0) is the full
// width and the default height. Returns false when the plot is scrolled or clipped out of view;
// only when it returns true must the plot's setup, lines and EndPlot follow.
bool BeginPlot(const char* title, const ImVec2& size = ImVec2(-1, 0));
void EndPlot();

// The printf format of an axis's tick labels and mouse position: one double conversion
// (%g, %f, %e, %a) with any text around it, for example "%g мс", or kDateFormat for an axis
// of dates (days since 1970-01-01). Anything else is shown with "%g". Give it before the
// plot's first line.
void SetupAxisFormat(Axis axis, const char* format);

// How an axis places its values (Scale::Linear, the default, or Scale::Log10), for the plot
// of this frame; give it before the plot's first line. On a logarithmic axis each decade takes
// the same length, the ticks are at the powers of ten (with 2 and 5 times them between when
// there is room) and labelled through the axis's format, and a line's values that are not
// positive are left out as non-finite ones are: the line breaks there and they count for no
// fit. Panning, zooming, fitting, the markers and the values under the mouse all work along
// the logarithm. An axis that changes its scale is fitted again; without positive data it
// shows 0.1 to 10.
void SetupAxisScale(Axis axis, Scale scale);

// The axes the following lines are drawn against. A plot has X1 and Y1 only.
void SetAxes(Axis x, Axis y);

// The colour (RGBA, each component clamped to [0, 1]) and width in pixels (at a content scale
// of 1) of the next line. Without it a line takes the next colour of the plot's palette and a
// width of 1 pixel.
void SetNextLineStyle(const ImVec4& color, float weight = 1.0f);

// The unit of the next line's values, which the mouse tracker writes after each of them:
// "0.1234 м/с". Without it the tracker writes a value in the value axis's format. Applies to
// the next PlotLine only; `unit` must live until then.
void SetNextLineUnit(const char* unit);

// Tells the plot that the next line's data (the arrays, count, offset, stride and every value)
// is the same as it was in the last frame in which a line of this plot was given this id, so
// that the line's decimated points and its extents from then can be used again without
// reading the data. A different content must come with a different id; 0, the default, means
// the data may have changed. Applies to the next PlotLine only.
void SetNextLineDataId(std::uint64_t id);

// A vertical marker at x = *x, drawn across the plot area with `label` at its top in
// `color`, that the user drags sideways with the left button; the drag writes *x while the
// plot handles its input (at its first line or EndPlot). Give it before the plot's first line.
void SetupMarker(const char* label, double* x, const ImVec4& color);

// A band across the plot area from x = `from` to x = `to` (either order), filled with
// `color` over the plot's background and grid and behind its lines, with `label` at its top. Give
// it before the plot's first line; a band with a coordinate that is not finite is left out.
void SetupBand(double from, double to, const ImVec4& color, const char* label = "");

// Whether the line with this label is hidden from its legend; within the plot.
bool IsLineHidden(const char* label);

// Line flags.
enum LineFlags : int {
    LineFlags_None = 0,
    // Each point is drawn as a dot of the line's width times 3 across, nothing between them:
    // every point, however many share a pixel column (no reduction to a column's extremes).
    LineFlags_Markers = 1 << 0,
};

// Draws a line through `count` points and lists it in the legend under `label`. Point i is
// the element (offset + i) mod count of the arrays, element e of `xs` being the float at
// byte (e * stride) from `xs`, and likewise for `ys`: a full ring buffer whose oldest element
// is at `offset` is drawn in time order. A point with a NaN or infinite coordinate is left
// out and breaks the line. Lines with the same label share a legend entry. The data is only
// read during the call. `flags` are LineFlags.
void PlotLine(const char* label, const float* xs, const float* ys, int count, int flags = 0,
              int offset = 0, int stride = static_cast<int>(sizeof(float)));

// Whether the plot ended last was clicked with the right button without a drag in this
// frame (a drag is the box zoom), and the x value under the click: where the caller opens
// the plot's menu.
bool IsPlotMenuRequested(double* x = nullptr);

// A picture of a plot as shown on the screen, to be read back once the frame is rendered:
// `rect` in the GUI's display coordinates. `done` gets "" on success or the reason of the
// failure.
struct PlotCapture {
    ImVec2 min;
    ImVec2 max;
    std::string path;
    std::function<void(const std::string& error)> done;
};

// Asks for a picture of the next plot begun, written to `path`; the plot draws no mouse
// tracker in that frame. A plot that is not begun on the screen gets the failure at once.
void CaptureNextPlot(const std::string& path, std::function<void(const std::string&)> done);

// The pictures asked for in this frame, handed over to whoever renders it.
std::vector<PlotCapture> TakeCaptures();

}  // namespace trelvo::plot
