// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include "report_generator/pdf_text.h"
#include "report_generator/report_data.h"
#include "series/plot_tabs.h"

namespace trelvo::reportgen {

// A rectangle on the page, in points from the top left corner.
struct Box {
    double x, y, w, h;
};

// One chart of `data` in `box`, as the table of charts has it: title, frame, grid, ticks,
// axis titles, the lines and the legend. A chart without a finite point says so.
void drawChart(cairo_t* cr, Text& text, const PlotTabSpec& chart, const ReportData& data, Box box);

}  // namespace trelvo::reportgen
