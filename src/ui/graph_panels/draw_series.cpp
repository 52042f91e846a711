// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/draw_series.h"

#include "ui/plot/plot.h"

namespace trelvo {

// Forwards to the other overload; `series` must be a valid index into `set`, since it is cast to
// size_t without a check.
void drawSeries(const SeriesSet& set, int series, const char* label, ImVec4 colour) {
    drawSeries(set[static_cast<std::size_t>(series)], label, colour);
}

void drawSeries(const PlotSeries& line, const char* label, ImVec4 colour) {
    const SeriesPoint* first = line.points.data();  // null for a series moved from
    plot::SetNextLineStyle(colour, 2.0f);
    // Positions and values are read in place from the interleaved SeriesPoint array with a stride
    // of one SeriesPoint; line.offset tells the plot where the ring starts.
    plot::PlotLine(label, first != nullptr ? &first->position : nullptr,
                   first != nullptr ? &first->value : nullptr, line.size(), plot::LineFlags_None,
                   line.offset, static_cast<int>(sizeof(SeriesPoint)));
}

}  // namespace trelvo
