// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "report_generator/pdf_text.h"
#include "report_generator/report_data.h"
#include "series/plot_tabs.h"

namespace trelvo::reportgen {

// A rectangle on the page, in points from the top left corner.
struct Box {
    double x, y, w, h;
};

// A line of a chart: its points (value over position) and how the legend names it.
struct ChartLine {
    std::string label;
    Colour colour;
    const std::vector<ReportPoint>* points;
};

// A stretch of positions shaded across the chart, named in the legend when `label` is given
// (once per label).
struct ChartSpan {
    double from;
    double to;
    Colour colour;
    std::string label;
};

struct LineChart {
    std::string title;
    std::string positionTitle;  // under the horizontal axis
    std::string valueTitle;     // beside the vertical axis
    std::vector<ChartLine> lines;
    std::vector<ChartSpan> spans;
};

// A chart in `box`: title, frame, grid, ticks, axis titles, the shaded spans, the lines and
// the legend. A chart without a finite point says so.
void drawLineChart(cairo_t* cr, Text& text, const LineChart& chart, Box box);

// One chart of `data` in `box`, as the table of charts has it.
void drawChart(cairo_t* cr, Text& text, const PlotTabSpec& chart, const ReportData& data, Box box);

}  // namespace trelvo::reportgen
