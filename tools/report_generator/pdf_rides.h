// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "acceptance/requirements.h"
#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "report_generator/pdf_chart.h"
#include "report_generator/pdf_table.h"
#include "report_generator/pdf_text.h"
#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// The sizes of a ride table's type that are tried, largest first, for the largest that fits.
inline constexpr double rideCellSizes[] = {7.5, 7.0, 6.5, 6.0};

// One row of a ride table: a ride's values, as it was measured or as the archive keeps it.
struct RideRow {
    std::string file;                           // its recording, for a table with a file column
    std::vector<std::optional<double>> values;  // per analysis::rideColumns(), as their value()
    bool cut = false;
    const acceptance::RideVerdict* verdict = nullptr;  // with requirements
};

// The row of a measured ride.
RideRow rideRow(const analysis::Ride& ride, const acceptance::RideVerdict* verdict = nullptr);

// A ride table: with `fileColumn` the column «Файл» first, then the columns of the table of
// figures with the PDF's numbers, a cut ride's number starred, and with `verdictColumn` the
// column «Итог» after the number and the figures outside their limits marked.
TextGrid rideGrid(const std::vector<RideRow>& rows, bool fileColumn, bool verdictColumn);

// The requirements' limits: a column per limited figure, a row each for the minimum and the
// maximum.
TextGrid limitsGrid(const acceptance::Requirements& requirements);

// The report's ride-quality section: a title, with requirements the requirements (their
// name, each limit, the recording's verdict), the line that says how many rides were found
// (or why none), the ride table of the first `shownRides` rides (with requirements, each
// with its verdict after its number) with a line for the rest, the guide-rail joints that the
// rides show, and the method's limits. It is laid out for a content box once, then drawn page
// by page, so that the number of pages is known before the first page is drawn. The table
// takes the largest type at which all of it fits on one page, and goes on over further pages
// only when even the smallest does not fit.
class RideSection {
public:
    static constexpr std::size_t shownRides = 40;

    // `rides` are those found in `filtered`, the recording of `data`, which says what the
    // notes under the table tell; with `requirements`, the rides are judged by them. `rides`
    // and `requirements` must outlive the section. `requirementsProblem`, when not empty, is
    // said in red in place of the requirements.
    RideSection(Text& text, const analysis::RideAnalysis& rides,
                const analysis::FilteredRecording& filtered, const ReportData& data, Box area,
                const acceptance::Requirements* requirements = nullptr,
                std::string requirementsProblem = {});

    int pages() const { return static_cast<int>(pageRows_.size()); }

    // Draws page `page` (0 to pages() - 1) of the section into the content box.
    void drawPage(cairo_t* cr, Text& text, int page) const;

private:
    // Lays the section out with the tables' cells at `cellSize` points; false when the ride
    // table is then wider than the box.
    bool layOut(Text& text, double cellSize);
    double titleHeight(Text& text, int page) const;
    double drawRequirements(cairo_t* cr, Text& text, double y) const;

    const analysis::RideAnalysis& rides_;
    const acceptance::Requirements* requirements_;
    std::string requirementsProblem_;
    std::optional<acceptance::RecordingVerdict> verdict_;
    Box area_;
    struct Note {
        std::string text;
        double size;
        Colour colour;
    };
    std::vector<Note> notes_;  // the lines under the table, on the last page
    TextGrid table_;           // the rides
    TextGrid limits_;          // the requirements' limits
    GridLayout tableLayout_;
    GridLayout limitsLayout_;
    std::vector<std::size_t> pageRows_;  // the number of table rows on each page
};

}  // namespace trelvo::reportgen
