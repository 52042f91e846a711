// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/rides.h"
#include "report_generator/pdf_chart.h"
#include "report_generator/pdf_text.h"
#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// The report's ride-quality section: a title, the line that says how many rides were found
// (or why none), the ride table of the first `shownRides` rides with a line for the rest,
// the guide-rail joints that the rides show, and the method's limits. It is laid out for a content
// box once, then drawn page by page, so that the number of pages is known before the first page is
// drawn. The table takes the largest type at which all of it fits on one page, and goes on over
// further pages only when even the smallest does not fit.
class RideSection {
public:
    static constexpr std::size_t shownRides = 40;

    // `rides` are those of `data`, which says what the notes under the table tell; they must
    // outlive the section.
    RideSection(Text& text, const analysis::RideAnalysis& rides, const ReportData& data, Box area);

    int pages() const { return static_cast<int>(pageRows_.size()); }

    // Draws page `page` (0 to pages() - 1) of the section into the content box.
    void drawPage(cairo_t* cr, Text& text, int page) const;

private:
    // Lays the table out with its cells at `cellSize` points; false when it is then wider
    // than the box.
    bool layOut(Text& text, double cellSize);
    double titleHeight(Text& text, int page) const;

    const analysis::RideAnalysis& rides_;
    Box area_;
    struct Note {
        std::string text;
        double size;
        Colour colour;
    };
    std::vector<Note> notes_;  // the lines under the table, on the last page
    double cellSize_ = 0.0;    // the table's font sizes, in points
    double headerSize_ = 0.0;
    std::vector<double> columnWidths_;  // in points, summing to the box's width
    double headerHeight_ = 0.0;
    double rowHeight_ = 0.0;
    std::vector<std::size_t> pageRows_;  // the number of table rows on each page
};

}  // namespace trelvo::reportgen
