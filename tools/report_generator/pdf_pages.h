// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>

#include <ctime>
#include <ostream>
#include <string>

#include "acceptance/requirements.h"
#include "report_generator/pdf_text.h"
#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// A4 in points, and the margins of its pages upright and turned on their side.
inline constexpr double a4Width = 595.276;
inline constexpr double a4Height = 841.89;
inline constexpr double pageMargin = 42.0;
inline constexpr double landscapeMargin = 32.0;

// A PDF document drawn onto a stream (or, without one, drawn only to be measured), its pages
// A4 upright until turned; with its title and Trelvo as its creator.
class PdfDocument {
public:
    PdfDocument(std::ostream* out, const std::string& title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    cairo_t* cr() const { return cr_; }
    // The size of the pages from the next one on.
    void setLandscape(bool landscape);
    // Ends the document: false with `error` set when drawing or writing failed.
    bool finish(std::string& error);

private:
    std::ostream* out_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The footer of a page: «LABEL · страница PAGE из PAGES» at the bottom right of a page of
// `width` × `height` with margins `edge`.
void drawFooter(Text& text, const std::string& label, int page, int pages, double width,
                double height, double edge);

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
