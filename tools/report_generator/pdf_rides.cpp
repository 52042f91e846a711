// SPDX-License-Identifier: GPL-3.0-or-later
// The ride-quality section of the report.
//
// Sections: sizes and texts; the section's cells; laying the section out
// (font size, column widths, rows per page); drawing a page.

#include "report_generator/pdf_rides.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <utility>

#include "analysis/figures.h"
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
constexpr double gapAfterTitle = 6.0;
constexpr double gapAfterCount = 8.0;
constexpr double gapInRequirements = 4.0;
constexpr double gapBeforeNotes = 6.0;
constexpr double gapBetweenNotes = 2.0;

// The number of rides the table holds: all of them, up to RideSection::shownRides. For example, 55
// rides give 40 rows, and a note names the other 15.
std::size_t shownCount(const analysis::RideAnalysis& rides) {
    return std::min(rides.rides.size(), RideSection::shownRides);
}

// The guide-rail joints that the report's rides show, with the report's decimal comma.
std::string jointsLine(const analysis::RideAnalysis& rides,
                       const analysis::FilteredRecording& filtered) {
    // The joints are looked for over every ride in the analysis, not just the shown ones.
    const std::vector<analysis::Joint> joints = analysis::findJoints(filtered, rides.rides);
    if (joints.empty()) return "Стыки не найдены";
    return "Стыки направляющих: " + analysis::jointsText(joints, formatNumber);
}

}  // namespace

// --- The section's cells ---

namespace {

// A limit with the figure's decimals, or with as many as the file gives when it gives more.
std::string limitText(const std::optional<double>& limit, int decimals) {
    // A figure with no bound on this side gets a dash in place of a number.
    if (!limit) return "—";
    return formatNumber(*limit, acceptance::limitDecimals(*limit, decimals));
}

}  // namespace

// The grid is labelled, so drawGrid keeps its first column of row names to the left. With n limits
// there are n + 1 headings and 2 × (n + 1) cells, so rows() is 2. That is the count titleHeight
// assumes when it adds two row heights for this table.
TextGrid limitsGrid(const acceptance::Requirements& requirements) {
    TextGrid grid;
    grid.labelled = true;
    grid.headers.emplace_back("Показатель");
    for (const acceptance::Limit& limit : requirements.limits) {
        grid.headers.emplace_back(limit.figure->header);
    }
    grid.cells.emplace_back("Минимум");
    for (const acceptance::Limit& limit : requirements.limits) {
        grid.cells.push_back(limitText(limit.minimum, limit.figure->decimals));
    }
    grid.cells.emplace_back("Максимум");
    for (const acceptance::Limit& limit : requirements.limits) {
        grid.cells.push_back(limitText(limit.maximum, limit.figure->decimals));
    }
    // One entry per cell, all false: no limit is ever drawn red.
    grid.marked.assign(grid.cells.size(), false);
    return grid;
}

// The row keeps a value for every column of rideColumns(), not only the shown ones. rideCellText
// is handed the whole vector together with a column.
RideRow rideRow(const analysis::Ride& ride, const acceptance::RideVerdict* verdict) {
    RideRow row;
    for (const analysis::RideColumn& column : analysis::rideColumns()) {
        row.values.push_back(column.value(ride));
    }
    row.cut = ride.cut;
    row.verdict = verdict;
    return row;
}

// The verdict column has to go after column 0 (the ride's number) both in the headings and in each
// row's cells. Otherwise every later cell would shift one column against its heading.
TextGrid rideGrid(const std::vector<RideRow>& rows, bool fileColumn, bool verdictColumn) {
    TextGrid grid;
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    if (fileColumn) grid.headers.emplace_back("Файл");
    for (const std::size_t c : analysis::shownRideColumns()) {
        grid.headers.emplace_back(columns[c].header);
        if (c == 0 && verdictColumn) grid.headers.emplace_back("Итог");
    }
    for (const RideRow& row : rows) {
        // With no verdict, no cell is marked, and the «Итог» cell (when shown) is a dash.
        const acceptance::RideVerdict* judged = row.verdict;
        if (fileColumn) {
            grid.cells.push_back(row.file);
            grid.marked.push_back(false);
        }
        for (const std::size_t c : analysis::shownRideColumns()) {
            std::string cell = analysis::rideCellText(columns[c], row.values, formatNumber);
            // A cut ride's number is starred. The section adds cutRideNote under the table when
            // any shown ride is cut.
            if (c == 0 && row.cut) cell += '*';
            // A figure is red when its column is among the verdict's failed columns. They are
            // compared by address into the array rideColumns() returns, so failed must point into
            // that same array.
            const bool outside =
                judged != nullptr && std::find(judged->failed.begin(), judged->failed.end(),
                                               &columns[c]) != judged->failed.end();
            grid.cells.push_back(std::move(cell));
            grid.marked.push_back(outside);
            if (c == 0 && verdictColumn) {
                grid.cells.emplace_back(
                    judged != nullptr ? acceptance::verdictWords(judged->verdict) : "—");
                // Only a failing verdict is drawn red; any other verdict's words stay black.
                grid.marked.push_back(judged != nullptr &&
                                      judged->verdict == acceptance::Verdict::fail);
            }
        }
    }
    return grid;
}

// --- Laying the section out ---

RideSection::RideSection(Text& text, const analysis::RideAnalysis& rides,
                         const analysis::FilteredRecording& filtered, const ReportData& data,
                         Box area, const acceptance::Requirements* requirements,
                         std::string requirementsProblem)
    : rides_(rides),
      requirements_(requirements),
      requirementsProblem_(std::move(requirementsProblem)),
      area_(area) {
    const std::size_t shown = shownCount(rides);
    if (requirements != nullptr) {
        // Row r takes verdict_->rides[r], so the verdict's rides are read in the same order as
        // rides.rides.
        verdict_ = acceptance::judgeRecording(*requirements, rides);
        limits_ = limitsGrid(*requirements);
    }
    std::vector<RideRow> rows;
    for (std::size_t r = 0; r < shown; ++r) {
        rows.push_back(rideRow(rides.rides[r], verdict_ ? &verdict_->rides[r] : nullptr));
    }
    // This table has no file column. It has the verdict column exactly when requirements were
    // given.
    table_ = rideGrid(rows, false, verdict_.has_value());

    // For example, 55 rides with 40 shown give the note "… и ещё 15".
    if (rides.rides.size() > shown) {
        notes_.push_back(
            {"… и ещё " + std::to_string(rides.rides.size() - shown), countSize, black});
    }
    // Only the shown rides are checked. A cut ride beyond the first shownRides adds no star note.
    if (std::any_of(rides.rides.begin(), rides.rides.begin() + static_cast<std::ptrdiff_t>(shown),
                    [](const analysis::Ride& r) { return r.cut; })) {
        notes_.push_back({analysis::cutRideNote, noteSize, black});
    }
    notes_.push_back({jointsLine(rides, filtered), countSize, black});
    notes_.push_back(
        {"Запись идёт с частотой 100 отсчётов в секунду: показатели вибрации верны до частоты "
         "около 20 Гц; уровень звука взят относительно начала записи.",
         noteSize, grey});
    // This note is added once the report's data holds at least PlotSeries::capacity points.
    if (data.pointCount() >= static_cast<std::size_t>(PlotSeries::capacity)) {
        const std::string count = formatNumber(PlotSeries::capacity, 0);
        notes_.push_back({"В отчёте " + count +
                              " отсчётов, столько, сколько держит график: у более длинной "
                              "записи это её последние " +
                              count + " отсчётов, и поездки до них не учтены.",
                          noteSize, grey});
    }
    // The note on missing start times is added only when there is at least one row to lack them.
    if (data.byHeight && shown > 0) {
        notes_.push_back(
            {"Отчёт построен по высоте и не содержит времени: начало поездок не указано.", noteSize,
             grey});
    }

    // The largest type at which the section fits one page; failing that, the largest at
    // which the table fits the width, over as many pages as it takes.
    std::optional<double> widthFitting;
    // The sizes are tried largest first, and a size whose table is wider than the box is skipped.
    // The first size that puts the whole section on one page ends the constructor with its layout
    // kept. Otherwise the first size that fit the width is remembered. For example: 7.5 too wide,
    // 7.0 fits the width on two pages, 6.5 on one page gives 6.5.
    for (const double size : rideCellSizes) {
        if (!layOut(text, size)) continue;
        if (pages() == 1) return;
        if (!widthFitting) widthFitting = size;
    }
    // The loop's last call left the layouts at the last size tried, so the chosen size is laid out
    // again. When no size fit the width, the smallest is used and fitGrid squeezes it.
    layOut(text, widthFitting.value_or(rideCellSizes[std::size(rideCellSizes) - 1]));
}

bool RideSection::layOut(Text& text, double cellSize) {
    const std::size_t shown = table_.rows();
    tableLayout_ = layOutGrid(text, table_, cellSize);
    // The width is checked before fitGrid, which would squeeze any table to the box's width and so
    // always make it fit.
    const bool fits = tableLayout_.width() <= area_.w;
    // The ride table is stretched to the box's full width; the limits table is only squeezed when
    // too wide.
    fitGrid(tableLayout_, area_.w, true);
    setHeaderHeight(text, table_, tableLayout_);
    if (requirements_ != nullptr) {
        limitsLayout_ = layOutGrid(text, limits_, cellSize);
        fitGrid(limitsLayout_, area_.w, false);
        setHeaderHeight(text, limits_, limitsLayout_);
    }

    // Each note's height is measured wrapped to the box's width, as drawPage draws it. Each adds
    // its gap after it, like the drawing loop.
    double notesHeight = gapBeforeNotes;
    for (const Note& note : notes_) {
        notesHeight += text.measure(note.text, note.size, false, area_.w).second + gapBetweenNotes;
    }

    // Rows go onto pages as they fit; the notes go under the last rows.
    pageRows_.clear();
    std::size_t left = shown;
    const double rowHeight = tableLayout_.rowHeight;
    // The do-while plans at least one page even with no rows. pages() inside the loop is the index
    // of the page being planned, so only the first gets page 0's taller head.
    do {
        const double room = area_.h - titleHeight(text, pages());
        // The table's header is only counted when there are rows to draw under it.
        const double table = shown > 0 ? tableLayout_.headerHeight : 0.0;
        // For example, room 700, header 20 and row height 12 give floor(680 / 12) = 56 rows.
        const auto fitting =
            static_cast<std::size_t>(std::max(0.0, std::floor((room - table) / rowHeight)));
        std::size_t rows = std::min(left, fitting);
        // When the rest of the rows fit but the notes do not fit under them, one row is held back.
        // The notes then go on a further page under that row. For example, 3 rows left give 2 here
        // and 1 on the next page. A single row left stays.
        if (rows == left && table + static_cast<double>(rows) * rowHeight + notesHeight > room) {
            rows = left > 1 ? left - 1 : left;  // leave a row for the notes' page
        }
        // Every page takes at least one row while any are left, so the loop ends even when the
        // room holds no whole row.
        rows = std::max<std::size_t>(rows, std::min<std::size_t>(left, 1));  // always go on
        pageRows_.push_back(rows);
        left -= rows;
    } while (left > 0);
    return fits;
}

// This must add up what drawPage and drawRequirements advance by, or the pages would be planned
// for a head of another height. "Вр" stands for one line of type at that size. The limits table's
// layout must already be set, which layOut does before planning the rows.
double RideSection::titleHeight(Text& text, int page) const {
    double height = text.measure(sectionTitle, titleSize, true).second + gapAfterTitle;
    if (page != 0) return height;
    height += text.measure("Вр", countSize).second + gapAfterCount;
    if (!requirementsProblem_.empty()) {
        height +=
            text.measure(requirementsProblem_, countSize, true, area_.w).second + gapAfterCount;
    }
    if (requirements_ != nullptr) {
        const double line = text.measure("Вр", countSize, true).second;
        // The requirements' name line, a gap, the limits table's header and two rows, a gap, the
        // verdict line and the gap after it. These are the steps drawRequirements takes.
        height += line + gapInRequirements + limitsLayout_.headerHeight +
                  2 * limitsLayout_.rowHeight + gapInRequirements + line + gapAfterCount;
    }
    return height;
}

// --- Drawing a page ---

// The requirements, their limits and the recording's verdict, with the top at y; returns
// where what follows begins.
double RideSection::drawRequirements(cairo_t* cr, Text& text, double y) const {
    const double x0 = area_.x;
    y += text.draw("Требования «" + requirements_->name + "»", x0, y, countSize, Align::left, black,
                   true) +
         gapInRequirements;
    // Both rows of the limits table, the minimum and the maximum.
    y = drawGrid(cr, text, limits_, limitsLayout_, x0, y, 0, limits_.rows()) + gapInRequirements;
    const std::string verdict =
        std::string("Итог по записи: ") + (verdict_->meets ? "соответствует" : "не соответствует");
    // The bold verdict's width places the plain count of passing rides right after it on the same
    // line. y then moves down by that line's height once.
    const double width = text.measure(verdict, countSize, true).first;
    text.draw(verdict, x0, y, countSize, Align::left, verdict_->meets ? black : outsideRed, true);
    y += text.draw(" (" + acceptance::ridesPassingText(*verdict_) + ")", x0 + width, y, countSize);
    return y + gapAfterCount;
}

void RideSection::drawPage(cairo_t* cr, Text& text, int page) const {
    const double x0 = area_.x;
    double y = area_.y;

    const std::string title =
        page == 0 ? std::string(sectionTitle) : std::string(sectionTitle) + ", продолжение";
    y += text.draw(title, x0, y, titleSize, Align::left, black, true) + gapAfterTitle;
    if (page == 0) {
        if (!requirementsProblem_.empty()) {
            y += text.draw(requirementsProblem_, x0, y, countSize, Align::left, outsideRed, true,
                           area_.w) +
                 gapAfterCount;
        }
        if (requirements_ != nullptr) y = drawRequirements(cr, text, y);
        y += text.draw(analysis::rideCountText(rides_), x0, y, countSize) + gapAfterCount;
    }

    std::size_t first = 0;
    // The page's first row is the sum of the rows on the pages before it.
    for (int p = 0; p < page; ++p) first += pageRows_[static_cast<std::size_t>(p)];
    const std::size_t rows = pageRows_[static_cast<std::size_t>(page)];
    // A page has no rows only when the table is empty, and then no header is drawn either.
    if (rows > 0) y = drawGrid(cr, text, table_, tableLayout_, x0, y, first, rows);

    // The notes go on the last page only, under its rows.
    if (page + 1 == pages()) {
        y += gapBeforeNotes;
        for (const Note& note : notes_) {
            y += text.draw(note.text, x0, y, note.size, Align::left, note.colour, false, area_.w) +
                 gapBetweenNotes;
        }
    }
}

}  // namespace trelvo::reportgen
