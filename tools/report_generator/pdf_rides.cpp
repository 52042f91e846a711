// SPDX-License-Identifier: GPL-3.0-or-later
// The ride-quality section of the report.
//
// Sections: sizes and texts; laying the section out (font size, column widths, rows per
// page); drawing a page.

#include "report_generator/pdf_rides.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>

#include "analysis/joints.h"
#include "analysis/ride_signals.h"
#include "analysis/ride_table.h"
#include "report_generator/chart_geometry.h"
#include "report_generator/report_rides.h"

namespace trelvo::reportgen {

namespace {

constexpr const char* sectionTitle = "Качество поездок (метод ISO 18738-1)";
constexpr double titleSize = 12.0;
constexpr double countSize = 9.5;
constexpr double noteSize = 8.0;
constexpr double cellPad = 2.5;  // left and right of a cell's text
constexpr double rowPad = 1.5;   // above and below it
constexpr double gapAfterTitle = 6.0;
constexpr double gapAfterCount = 8.0;
constexpr double gapBeforeNotes = 6.0;
constexpr double gapBetweenNotes = 2.0;
// The sizes of the cells' type that are tried, largest first.
constexpr double cellSizes[] = {7.5, 7.0, 6.5, 6.0};
constexpr Colour headerFill{0.90, 0.90, 0.90};
constexpr Colour stripeFill{0.96, 0.96, 0.96};

std::size_t shownCount(const analysis::RideAnalysis& rides) {
    return std::min(rides.rides.size(), RideSection::shownRides);
}

// The guide-rail joints that the report's rides show, with the report's decimal comma.
std::string jointsLine(const analysis::RideAnalysis& rides, const ReportData& data) {
    const std::vector<analysis::Joint> joints =
        analysis::findJoints(analysis::filterRecording(rideInputOf(data)), rides.rides);
    if (joints.empty()) return "Стыки не найдены";
    return "Стыки направляющих: " + analysis::jointsText(joints, formatNumber);
}

void fillRectangle(cairo_t* cr, double x, double y, double w, double h, Colour c) {
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c);
    cairo_fill(cr);
}

}  // namespace

// --- Laying the section out ---

RideSection::RideSection(Text& text, const analysis::RideAnalysis& rides, const ReportData& data,
                         Box area)
    : rides_(rides), area_(area) {
    const std::size_t shown = shownCount(rides);
    if (rides.rides.size() > shown) {
        notes_.push_back(
            {"… и ещё " + std::to_string(rides.rides.size() - shown), countSize, black});
    }
    notes_.push_back({jointsLine(rides, data), countSize, black});
    notes_.push_back(
        {"Запись идёт с частотой 100 отсчётов в секунду: показатели вибрации верны до частоты "
         "около 20 Гц; уровень звука взят относительно начала записи.",
         noteSize, grey});
    if (data.pointCount() >= static_cast<std::size_t>(PlotSeries::capacity)) {
        const std::string count = formatNumber(PlotSeries::capacity, 0);
        notes_.push_back({"В отчёте " + count +
                              " отсчётов, столько, сколько держит график: у более длинной "
                              "записи это её последние " +
                              count + " отсчётов, и поездки до них не учтены.",
                          noteSize, grey});
    }
    if (data.byHeight && shown > 0) {
        notes_.push_back(
            {"Отчёт построен по высоте и не содержит времени: начало поездок не указано.", noteSize,
             grey});
    }

    // The largest type at which the section fits one page; failing that, the largest at
    // which the table fits the width, over as many pages as it takes.
    std::optional<double> widthFitting;
    for (const double size : cellSizes) {
        if (!layOut(text, size)) continue;
        if (pages() == 1) return;
        if (!widthFitting) widthFitting = size;
    }
    layOut(text, widthFitting.value_or(cellSizes[std::size(cellSizes) - 1]));
}

bool RideSection::layOut(Text& text, double cellSize) {
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    const std::size_t shown = shownCount(rides_);
    cellSize_ = cellSize;
    headerSize_ = cellSize - 0.5;

    // Every column as wide as its widest cell and the widest word of its heading.
    columnWidths_.assign(columns.size(), 0.0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        double widest = 0.0;
        const std::string_view header = columns[c].header;
        for (std::size_t from = 0; from <= header.size();) {
            const std::size_t to = std::min(header.find(' ', from), header.size());
            const std::string word(header.substr(from, to - from));
            widest = std::max(widest, text.measure(word, headerSize_, true).first);
            from = to + 1;
        }
        for (std::size_t r = 0; r < shown; ++r) {
            const std::string cell = analysis::rideCellText(columns[c], rides_.rides[r]);
            widest = std::max(widest, text.measure(cell, cellSize_).first);
        }
        columnWidths_[c] = std::ceil(widest) + 2 * cellPad + 1.0;
    }
    // What is left over goes to the columns evenly; a table that does not fit is squeezed to
    // the width (and then only when even the smallest type does not fit).
    const double total = std::accumulate(columnWidths_.begin(), columnWidths_.end(), 0.0);
    for (double& w : columnWidths_) {
        w = total <= area_.w ? w + (area_.w - total) / static_cast<double>(columns.size())
                             : w * area_.w / total;
    }

    headerHeight_ = 0.0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const double wrap = columnWidths_[c] - 2 * cellPad;
        headerHeight_ = std::max(headerHeight_,
                                 text.measure(columns[c].header, headerSize_, true, wrap).second);
    }
    headerHeight_ += 2 * rowPad + 1.0;
    rowHeight_ = text.measure("0123456789вверх—", cellSize_).second + 2 * rowPad;

    double notesHeight = gapBeforeNotes;
    for (const Note& note : notes_) {
        notesHeight += text.measure(note.text, note.size, false, area_.w).second + gapBetweenNotes;
    }

    // Rows go onto pages as they fit; the notes go under the last rows.
    pageRows_.clear();
    std::size_t left = shown;
    do {
        const double room = area_.h - titleHeight(text, pages());
        const double table = shown > 0 ? headerHeight_ : 0.0;
        const auto fitting =
            static_cast<std::size_t>(std::max(0.0, std::floor((room - table) / rowHeight_)));
        std::size_t rows = std::min(left, fitting);
        if (rows == left && table + static_cast<double>(rows) * rowHeight_ + notesHeight > room) {
            rows = left > 1 ? left - 1 : left;  // leave a row for the notes' page
        }
        rows = std::max<std::size_t>(rows, std::min<std::size_t>(left, 1));  // always go on
        pageRows_.push_back(rows);
        left -= rows;
    } while (left > 0);
    return total <= area_.w;
}

double RideSection::titleHeight(Text& text, int page) const {
    double height = text.measure(sectionTitle, titleSize, true).second + gapAfterTitle;
    if (page == 0) height += text.measure("Вр", countSize).second + gapAfterCount;
    return height;
}

// --- Drawing a page ---

void RideSection::drawPage(cairo_t* cr, Text& text, int page) const {
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    const double x0 = area_.x, x1 = area_.x + area_.w;
    double y = area_.y;

    const std::string title =
        page == 0 ? std::string(sectionTitle) : std::string(sectionTitle) + ", продолжение";
    y += text.draw(title, x0, y, titleSize, Align::left, black, true) + gapAfterTitle;
    if (page == 0) {
        y += text.draw(analysis::rideCountText(rides_), x0, y, countSize) + gapAfterCount;
    }

    std::size_t first = 0;
    for (int p = 0; p < page; ++p) first += pageRows_[static_cast<std::size_t>(p)];
    const std::size_t rows = pageRows_[static_cast<std::size_t>(page)];

    if (rows > 0) {
        const double tableTop = y;
        fillRectangle(cr, x0, y, area_.w, headerHeight_, headerFill);
        double x = x0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            text.draw(columns[c].header, x + columnWidths_[c] / 2, y + rowPad, headerSize_,
                      Align::centre, black, true, columnWidths_[c] - 2 * cellPad);
            x += columnWidths_[c];
        }
        y += headerHeight_;
        for (std::size_t r = first; r < first + rows; ++r) {
            if ((r - first) % 2 == 1) fillRectangle(cr, x0, y, area_.w, rowHeight_, stripeFill);
            x = x0;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                text.draw(analysis::rideCellText(columns[c], rides_.rides[r]),
                          x + columnWidths_[c] - cellPad, y + rowPad, cellSize_, Align::right);
                x += columnWidths_[c];
            }
            y += rowHeight_;
        }
        hline(cr, x0, x1, tableTop, 0.8, black);
        hline(cr, x0, x1, tableTop + headerHeight_, 0.6, black);
        hline(cr, x0, x1, y, 0.8, black);
        x = x0;
        for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
            x += columnWidths_[c];
            vline(cr, x, tableTop, y, 0.3, grey);
        }
    }

    if (page + 1 == pages()) {
        y += gapBeforeNotes;
        for (const Note& note : notes_) {
            y += text.draw(note.text, x0, y, note.size, Align::left, note.colour, false, area_.w) +
                 gapBetweenNotes;
        }
    }
}

}  // namespace trelvo::reportgen
