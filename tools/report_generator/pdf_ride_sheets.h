// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <cstddef>
#include <string>

#include "acceptance/requirements.h"
#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "report_generator/pdf_chart.h"
#include "report_generator/pdf_text.h"

namespace trelvo::reportgen {

// One ride's sheet in the content box `area`: a title with the ride's number (after
// `titlePrefix`, when given), direction, heights and, unless `byHeight` (a recording without
// times), start; three charts over the ride's window in seconds from the start of motion
// (speed and acceleration; the X and Y vibration with the half-cycle of each largest
// peak-to-peak shaded; the Z vibration with the non-constant part shaded) and its figures
// with their units, and with `requirements` their limits and verdicts. The signals are those
// the figures were computed from (analysis::rideSignals of `filtered`, the ride's recording).
void drawRideSheet(cairo_t* cr, Text& text, const analysis::Ride& ride,
                   const analysis::FilteredRecording& filtered,
                   const acceptance::Requirements* requirements, bool byHeight, Box area,
                   const std::string& titlePrefix = {});

// The sheets of the report's rides, one page each for the first `shownRides`.
class RideSheets {
public:
    static constexpr std::size_t shownRides = 40;

    // All must outlive the sheets.
    RideSheets(const analysis::RideAnalysis& rides, const analysis::FilteredRecording& filtered,
               bool byHeight, const acceptance::Requirements* requirements);

    int pages() const;

    // Draws sheet `page` (0 to pages() - 1) into the content box `area`.
    void drawPage(cairo_t* cr, Text& text, int page, Box area) const;

private:
    const analysis::RideAnalysis& rides_;
    const analysis::FilteredRecording& filtered_;
    bool byHeight_;
    const acceptance::Requirements* requirements_;
};

}  // namespace trelvo::reportgen
