// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lines drawn as dots (LineFlags_Markers): each point where it is on the screen, none merged
// with another, within the vertex budget of its plot.

#include <imgui.h>

#include <cstddef>

#include "ui/plot/line.h"

namespace trelvo::plot {

// Appends to `out` every point of `line` whose x and y are finite, as placed in `view`, that
// lies within the plot area's columns (clipLeft to clipRight) widened by `margin` pixels.
void markerPoints(const LineSource& line, const LineView& view, float margin, ScreenPoints& out);

// The vertices that one dot of `radius` pixels makes in a draw list with these flags.
int markerVertices(ImDrawListFlags flags);

// Draws a filled dot of `radius` pixels at each of `points`, at most `maxVertices` vertices
// in all: when they do not fit, every k-th point is drawn, evenly through the line. Returns
// the dots drawn.
std::size_t drawMarkerPoints(ImDrawList& drawList, const ScreenPoints& points, ImU32 color,
                             float radius, std::size_t maxVertices);

}  // namespace trelvo::plot
