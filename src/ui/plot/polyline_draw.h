// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Putting a line's points into a draw list.

#include <imgui.h>

namespace trelvo::plot {

// Draws the open polyline through `count` points into `list`, with the same vertices and
// indices as list.AddPolyline(points, count, color, 0, thickness) makes. Thick anti-aliased
// lines drawn with the font atlas's line texture, which is how plot lines are drawn, are
// written straight into the list without the library's scratch buffers, four points at a time;
// any other line goes through AddPolyline.
void drawPolyline(ImDrawList& list, const ImVec2* points, int count, ImU32 color, float thickness);

}  // namespace trelvo::plot
