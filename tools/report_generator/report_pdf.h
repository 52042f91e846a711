#pragma once

#include <ctime>
#include <ostream>
#include <string>

#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// What the title block says besides the data.
struct ReportInfo {
    std::time_t created = 0;  // when the report was made, shown in local time
    std::string sourceName;   // the report file's name
};

// Draws the report of `data` as a PDF document onto `out`: a title block, the four charts
// (accelerations with the two speeds, angular rates, tilts, sound level) and a table of key
// figures, on A4 pages in vector graphics. False with `error` set when drawing or writing
// fails.
bool writeReportPdf(const ReportData& data, const ReportInfo& info, std::ostream& out,
                    std::string& error);

// The PDF that belongs to a report file: the same name with the extension ".pdf", beside it.
std::string pdfPathFor(const std::string& reportPath);

// Reads the report file and writes its PDF beside it, through a temporary file renamed into
// place so that no half-written PDF is ever seen.
struct GenerateResult {
    enum Outcome { written, badInput, writeFailed };
    Outcome outcome;
    std::string pdfPath;
    std::string message;  // what went wrong, for people
};
GenerateResult generateReport(const std::string& reportPath, std::time_t created);

}  // namespace trelvo::reportgen
