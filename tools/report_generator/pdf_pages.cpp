// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/ride_signals.h"
#include "report_generator/chart_geometry.h"
#include "report_generator/key_figures.h"
#include "report_generator/pdf_chart.h"
#include "report_generator/pdf_ride_sheets.h"
#include "report_generator/pdf_rides.h"
#include "report_generator/pdf_table.h"
#include "report_generator/pdf_text.h"
#include "report_generator/report_rides.h"
#include "series/plot_tabs.h"

namespace trelvo::reportgen {

namespace {

// The report's pages are A4 upright; the ride table's lie on their side.
constexpr double pageWidth = a4Width;
// The upright size. Landscape pages use these two swapped.
constexpr double pageHeight = a4Height;
constexpr double margin = pageMargin;
// 595.276 − 2·42 = 511.276 pt of usable width on an upright page.
constexpr double contentWidth = pageWidth - 2 * margin;

// Formats `t` in local time as day.month.year hours:minutes:seconds. localtime_r is the POSIX
// re-entrant form.
std::string localDateTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

// Draws the heading, four label/value rows, a rule, and 12 pt of space, and returns the y below
// all of it for the charts to start at.
double titleBlock(Text& text, cairo_t* cr, const ReportData& data, const ReportInfo& info,
                  double y) {
    y += text.draw("Отчёт по записи СОРК-1", margin, y, 18.0, Align::left, black, true) + 8;
    const std::pair<std::string, std::string> rows[] = {
        {"Дата и время создания", localDateTime(info.created)},
        {"Число отсчётов", formatNumber(static_cast<double>(data.pointCount()), 0)},
        {"Горизонтальная ось", data.byHeight ? "высота кабины, м" : "время, мс"},
        {"Файл данных", info.sourceName},
    };
    // All values start at the same x: the widest label (with its colon) at 10 pt, plus 8 pt.
    double labelWidth = 0;
    for (const auto& row : rows) {
        labelWidth = std::max(labelWidth, text.measure(row.first + ":", 10.0).first);
    }
    for (const auto& row : rows) {
        text.draw(row.first + ":", margin, y, 10.0, Align::left, grey);
        // Each row advances by the value's drawn height plus 3 pt; the grey label is drawn at the
        // same y.
        y += text.draw(row.second, margin + labelWidth + 8, y, 10.0) + 3;
    }
    y += 6;
    hline(cr, margin, pageWidth - margin, y, 0.8, black);
    return y + 12;
}

// The defaults suit upright pages. Landscape pages pass the height and width swapped, with
// landscapeMargin.
void footer(Text& text, int page, int pages, double width = pageWidth, double height = pageHeight,
            double edge = margin) {
    drawFooter(text, "Trelvo", page, pages, width, height, edge);
}

// Draws the heading and the key-figures grid from `y` down. It returns nothing because it is the
// last thing on page 2, and the rows are drawn with no check against the page's bottom.
void figuresTable(cairo_t* cr, Text& text, const ReportData& data, double y) {
    y += text.draw("Основные показатели", margin, y, 12.0, Align::left, black, true) + 8;

    const KeyFigures f = keyFigures(data);
    const std::string where = data.byHeight ? "Высота, м" : "Время, мс";
    const int whereDecimals = data.byHeight ? 1 : 0;
    struct Row {
        std::string what, value, at;
    };
    std::vector<Row> rows;
    // Appends one row for the lowest or highest of a range. An empty range gets a no-data value
    // and an empty position cell. Positions use 1 decimal by height and 0 by time.
    auto extreme = [&](const std::string& what, const std::optional<SeriesRange>& r, bool highest,
                       int decimals, const std::string& unit) {
        if (!r) {
            rows.push_back({what, "нет данных", ""});
            return;
        }
        const Extreme& e = highest ? r->highest : r->lowest;
        rows.push_back({what, formatNumber(e.value, decimals) + " " + unit,
                        formatNumber(e.position, whereDecimals)});
    };
    extreme("Наибольшая расчётная скорость кабины", f.computedSpeed, true, 2, "м/с");
    extreme("Наибольшая скорость по данным станции управления", f.stationSpeed, true, 1, "м/с");
    const char* axes[] = {"X", "Z", "Y"};
    // Follows the order of f.acceleration (X, Z, Y) and gives two rows per axis, lowest then
    // highest, so six rows in all.
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string("Сглаженное ускорение ") + axes[i];
        extreme(name + ", наименьшее", f.acceleration[i], false, 3, "м/с²");
        extreme(name + ", наибольшее", f.acceleration[i], true, 3, "м/с²");
    }
    // The position range row appears only when there are finite positions. Its value cell holds
    // lowest … highest with the unit, and it has no position cell.
    if (f.positions) {
        rows.push_back({data.byHeight ? "Диапазон высоты" : "Диапазон времени",
                        formatNumber(f.positions->lowest.value, whereDecimals) + " … " +
                            formatNumber(f.positions->highest.value, whereDecimals) +
                            (data.byHeight ? " м" : " мс"),
                        ""});
    }

    // On the page's full width: the figure takes 56 % of it, its value and where it was
    // reached 22 % each.
    TextGrid grid;
    grid.headers = {"Показатель", "Значение", where};
    // Cells are flat and row-major, three per row to match the three headers.
    for (const Row& row : rows) grid.cells.insert(grid.cells.end(), {row.what, row.value, row.at});
    GridLayout layout;
    layout.style = listStyle;
    layout.cellSize = layout.headerSize = 9.0;
    // Rows and header are one line of 9 pt text plus the style's rowPad above and below.
    layout.rowHeight = layout.headerHeight =
        text.measure("Вр", layout.cellSize).second + 2 * layout.style.rowPad;
    // Of 511.276 pt this is about 286.3, 112.5 and 112.5 pt.
    layout.widths = {contentWidth * 0.56, contentWidth * 0.22, contentWidth * 0.22};
    drawGrid(cr, text, grid, layout, margin, y, 0, grid.rows());
}

// cairo's write callback. The closure is the stream PdfDocument was built with. A null stream
// swallows the bytes and reports success, so a document can be drawn just to measure. A stream in
// a failed state reports a write error, which cairo keeps in the surface status that finish()
// reads.
cairo_status_t writeToStream(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* out = static_cast<std::ostream*>(closure);
    if (out == nullptr) return CAIRO_STATUS_SUCCESS;  // drawn only to be measured
    out->write(reinterpret_cast<const char*>(bytes), length);
    return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

// The surface starts at upright A4 and streams through writeToStream, and the drawing context is
// created on it. The title and creator go into the PDF's metadata.
PdfDocument::PdfDocument(std::ostream* out, const std::string& title)
    : out_(out),
      surface_(cairo_pdf_surface_create_for_stream(writeToStream, out_, pageWidth, pageHeight)),
      cr_(cairo_create(surface_)) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Trelvo");
}

// finish() destroys cr_ and nulls it, so the destructor destroys it only when finish() was never
// called. The surface is always released here.
PdfDocument::~PdfDocument() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Follows cairo's rule that a PDF surface's size is set before drawing on a page. writeReportPdf
// calls it right after cairo_show_page, so it changes the next page.
void PdfDocument::setLandscape(bool landscape) {
    cairo_pdf_surface_set_size(surface_, landscape ? pageHeight : pageWidth,
                               landscape ? pageWidth : pageHeight);
}

// The context is destroyed first, then cairo_surface_finish flushes the remaining output through
// writeToStream. The status then covers both drawing errors and write errors. cr() is null
// afterwards, so nothing may be drawn after this call.
bool PdfDocument::finish(std::string& error) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write the PDF: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

// Right-aligned at width − edge, 14 pt below the bottom margin line. On an upright page that is
// 841.89 − 42 + 14 = 813.89 pt.
void drawFooter(Text& text, const std::string& label, int page, int pages, double width,
                double height, double edge) {
    text.draw(label + " · страница " + std::to_string(page) + " из " + std::to_string(pages),
              width - edge, height - edge + 14, 7.5, Align::right, grey);
}

// The whole analysis runs before page 1 is drawn, because every footer needs the total page count.
bool writeReportPdf(const ReportData& data, const ReportInfo& info, std::ostream& out,
                    std::string& error) {
    PdfDocument document(&out, "Отчёт по записи СОРК-1");
    cairo_t* cr = document.cr();
    {
        // Text lives in this inner block, so it is gone before finish() destroys the context it
        // was built on.
        Text text(cr);
        const std::vector<PlotTabSpec>& charts = plotTabs();
        // The filtered recording and the ride analysis are computed once and shared by the ride
        // section and the ride sheets.
        const analysis::RideInput input = rideInputOf(data);
        const analysis::FilteredRecording filtered = analysis::filterRecording(input);
        const analysis::RideAnalysis rides = analysis::analyseRidesWith(input, filtered);
        // The landscape content box: 841.89 − 64 = 777.89 pt wide and 595.276 − 64 = 531.276 pt
        // high, the A4 sides swapped.
        const RideSection rideSection(
            text, rides, filtered, data,
            {landscapeMargin, landscapeMargin, pageHeight - 2 * landscapeMargin,
             pageWidth - 2 * landscapeMargin},
            info.requirements, info.requirementsProblem);
        const RideSheets sheets(rides, filtered, data.byHeight, info.requirements);
        // Example: a 2-page ride section and 5 sheets give 2 + 2 + 5 = 9 pages.
        const int pages = 2 + rideSection.pages() + sheets.pages();

        // Page 1: the title block, the accelerations with the speeds, the angular rates.
        double y = titleBlock(text, cr, data, info, margin);
        // The two charts share what remains below the title block, above the bottom margin, less a
        // 16 pt gap, in equal halves.
        const double firstHeight = (pageHeight - margin - y - 16) / 2;
        drawChart(cr, text, charts[0], data, {margin, y, contentWidth, firstHeight});
        // The second chart starts after the first chart plus the 16 pt gap.
        drawChart(cr, text, charts[1], data,
                  {margin, y + firstHeight + 16, contentWidth, firstHeight});
        footer(text, 1, pages);
        cairo_show_page(cr);

        // Page 2: the tilts, the sound level and the key figures.
        constexpr double chartHeight = 245.0;
        // Page 2 has no title block, so its first chart starts at the top margin.
        y = margin;
        drawChart(cr, text, charts[2], data, {margin, y, contentWidth, chartHeight});
        y += chartHeight + 16;
        drawChart(cr, text, charts[3], data, {margin, y, contentWidth, chartHeight});
        // The key figures start 22 pt below the second chart.
        y += chartHeight + 22;
        figuresTable(cr, text, data, y);
        footer(text, 2, pages);
        cairo_show_page(cr);

        // Then the ride table, on A4 turned on its side.
        document.setLandscape(true);
        // The ride section's pages are numbered from 3, right after the two upright pages.
        for (int page = 0; page < rideSection.pages(); ++page) {
            rideSection.drawPage(cr, text, page);
            // The landscape footer gets the swapped page size and the smaller landscape margin.
            footer(text, 3 + page, pages, pageHeight, pageWidth, landscapeMargin);
            cairo_show_page(cr);
        }

        // A sheet per ride, upright again.
        document.setLandscape(false);
        for (int page = 0; page < sheets.pages(); ++page) {
            // The sheet area is 10 pt shorter than the margins alone would give.
            sheets.drawPage(cr, text, page,
                            {margin, margin, contentWidth, pageHeight - 2 * margin - 10});
            // Sheet numbering continues after the ride section's last page.
            footer(text, 3 + rideSection.pages() + page, pages);
            cairo_show_page(cr);
        }
    }
    // finish() comes after the inner block so no Text is alive when the context goes.
    return document.finish(error);
}

}  // namespace trelvo::reportgen
