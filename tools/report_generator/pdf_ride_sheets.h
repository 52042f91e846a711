// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cstddef>

#include "acceptance/requirements.h"
#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "report_generator/pdf_chart.h"
#include "report_generator/pdf_text.h"
#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// The sheets of the report's rides, one page each for the first `shownRides`: a title with
// the ride's number, direction, heights and start, three charts over the ride's window in
// seconds from the start of motion (speed and acceleration; the X and Y vibration with the
// half-cycle of each largest peak-to-peak shaded; the Z vibration with the non-constant part
// shaded) and its figures with their units, and with `requirements` their limits and
// verdicts. The signals are those the figures were computed from (analysis::rideSignals).
class RideSheets {
public:
    static constexpr std::size_t shownRides = 40;

    // All must outlive the sheets.
    RideSheets(const analysis::RideAnalysis& rides, const analysis::FilteredRecording& filtered,
               const ReportData& data, const acceptance::Requirements* requirements);

    int pages() const;

    // Draws sheet `page` (0 to pages() - 1) into the content box `area`.
    void drawPage(cairo_t* cr, Text& text, int page, Box area) const;

private:
    const analysis::RideAnalysis& rides_;
    const analysis::FilteredRecording& filtered_;
    const ReportData& data_;
    const acceptance::Requirements* requirements_;
};

}  // namespace trelvo::reportgen
