// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <ostream>
#include <string>

#include "acceptance/requirements.h"
#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// What the report says besides the data.
struct ReportInfo {
    std::time_t created = 0;  // when the report was made, shown in local time
    std::string sourceName;   // the report file's name
    // The requirements that the rides are judged by; none when null.
    const acceptance::Requirements* requirements = nullptr;
    // Why the requirements chosen for the report could not be read, said in the ride section.
    std::string requirementsProblem;
};

// Draws the report of `data` as a PDF document onto `out`: a title block, the four charts
// (accelerations with the two speeds, angular rates, tilts, sound level) and a table of key
// figures on two A4 pages, then the ride-quality section on A4 pages turned on their side
// (with the requirements and the verdicts when `info` has requirements), then a sheet per ride
// (pdf_ride_sheets.h), all in vector graphics. False with `error` set when drawing or writing
// fails.
bool writeReportPdf(const ReportData& data, const ReportInfo& info, std::ostream& out,
                    std::string& error);

}  // namespace trelvo::reportgen
