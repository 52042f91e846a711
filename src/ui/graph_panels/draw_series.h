// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <imgui.h>

#include "series/plot_series.h"
#include "series/plot_tabs.h"

namespace trelvo {

// Draws series `series` of `set` as a line 2 pixels wide in `colour` in the current plot, under
// `label` in the legend: positions across, values up, a full ring in time order. An empty
// series gives an empty legend entry.
void drawSeries(const SeriesSet& set, int series, const char* label, ImVec4 colour);
// The same for a series of its own.
void drawSeries(const PlotSeries& line, const char* label, ImVec4 colour);

// A chart line's colour as the plots take it.
inline ImVec4 toImVec4(Rgba c) { return ImVec4(c.r, c.g, c.b, c.a); }

}  // namespace trelvo
