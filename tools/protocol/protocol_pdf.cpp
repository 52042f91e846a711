// SPDX-License-Identifier: GPL-3.0-or-later
// The visit protocol as a PDF.
//
// Sections: sizes and words; the flow of pages; the sections' tables; the sections; the
// document (drawn twice: once to count the pages that every footer names).

#include "protocol/protocol_pdf.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/figures.h"
#include "analysis/joints.h"
#include "analysis/ride_table.h"
#include "report_generator/chart_geometry.h"
#include "report_generator/pdf_pages.h"
#include "report_generator/pdf_ride_sheets.h"
#include "report_generator/pdf_rides.h"
#include "report_generator/pdf_table.h"
#include "report_generator/pdf_text.h"

namespace trelvo::protocol {

namespace {

using reportgen::Align;
using reportgen::black;
using reportgen::Box;
using reportgen::grey;
using reportgen::GridLayout;
using reportgen::outsideRed;
using reportgen::Text;
using reportgen::TextGrid;

// --- Sizes and words ---

constexpr double titleSize = 15.0;
// Font sizes and vertical gaps in page units. Every heading, paragraph and table adds its own gap
// after the height it drew, and sections add gapAfterBlock between one another.
constexpr double headingSize = 11.5;
constexpr double bodySize = 9.5;
constexpr double noteSize = 8.0;
constexpr double cellSize = 8.5;
constexpr double gapAfterHeading = 5.0;
constexpr double gapAfterBlock = 12.0;
constexpr double gapAfterLine = 3.0;

// Used both as the PDF's document title, passed to each PdfDocument, and as the first line drawn
// on the first page.
std::string title(const Protocol& p) {
    return "Протокол измерений показателей качества поездки № " + p.number;
}

// A measure of the card as its author wrote it, with a decimal comma.
std::string measureText(double value) {
    // Passed to liftCardLines as the formatter for the lift card's measures; the count of decimals
    // comes from acceptance::limitDecimals for this very value.
    return reportgen::formatNumber(value, acceptance::limitDecimals(value, 0));
}

std::string conclusionText(const Protocol& p) {
    // A missing verdict means no requirements were set. The title block and the conclusion both
    // call this, so their wording always agrees.
    if (!p.verdict) return "Соответствие не оценивалось";
    return p.verdict->meets ? "Лифт соответствует требованиям"
                            : "Лифт не соответствует требованиям";
}

// --- The flow of pages ---

// Blocks set one under the other, onto a new page where the next does not fit.
class Flow {
public:
    // `pages` is the total printed in every footer. It is 0 in the counting pass. The flow starts
    // upright, because landscape_ starts false, on page 1 at the top of the content box.
    Flow(reportgen::PdfDocument& document, Text& text, std::string label, int pages)
        : document_(document), text_(text), label_(std::move(label)), pages_(pages) {
        y_ = area().y;
    }

    Text& text() { return text_; }
    cairo_t* cr() { return document_.cr(); }
    int page() const { return page_; }
    double y() const { return y_; }
    void advance(double height) { y_ += height; }

    // The content box of the page.
    Box area() const {
        // On a landscape page the A4 width and height swap and the landscape margin applies. The
        // 10 units taken off the height leave a strip under the content for the footer.
        const double edge = landscape_ ? reportgen::landscapeMargin : reportgen::pageMargin;
        const double w = landscape_ ? reportgen::a4Height : reportgen::a4Width;
        const double h = landscape_ ? reportgen::a4Width : reportgen::a4Height;
        return {edge, edge, w - 2 * edge, h - 2 * edge - 10};
    }
    // Vertical space left below y_. It turns negative when a block taller than the page has been
    // drawn.
    double room() const { return area().y + area().h - y_; }

    // A new page, upright or on its side, unless this one is still empty and the same.
    void newPage(bool landscape) {
        // An untouched page of the wanted orientation is reused. Repeated calls, or a call right
        // at the start, therefore make no blank pages.
        if (y_ == area().y && landscape == landscape_) return;
        // The page is closed before the orientation changes, because endPage sizes the footer from
        // area(), which depends on landscape_.
        endPage();
        landscape_ = landscape;
        document_.setLandscape(landscape);
        // Reset after landscape_ changed, so y_ sits at the top of the new orientation's content
        // box.
        y_ = area().y;
    }
    // Goes on to a new page like this one when `height` does not fit on this one.
    void need(double height) {
        // A block taller than a whole empty page still gets a fresh page and overflows it. On an
        // already empty page, newPage returns without doing anything.
        if (height > room()) newPage(landscape_);
    }

    void endPage() {
        const Box a = area();
        const double edge = a.x;
        // Recovers the full page size from the content box. The width is a.w plus both margins,
        // and the height also adds back the 10-unit footer strip taken off in area().
        reportgen::drawFooter(text_, label_, page_, pages_, a.w + 2 * edge, a.h + 2 * edge + 10,
                              edge);
        cairo_show_page(cr());
        // Counted after the page is shown, so the footers number pages from 1. page() read before
        // endPage is the number of the last page drawn.
        ++page_;
        y_ = area().y;
    }

    // A line or a paragraph wrapped to the width of the page.
    void paragraph(const std::string& line, double size = bodySize,
                   reportgen::Colour colour = black, bool bold = false) {
        const double width = area().w;
        // The height is measured at the page width before drawing, so a paragraph is never split
        // across pages. It moves whole to the next page instead.
        need(text_.measure(line, size, bold, width).second);
        y_ += text_.draw(line, area().x, y_, size, Align::left, colour, bold, width) + gapAfterLine;
    }

    // A heading kept with what follows it (`keep` points of it).
    void heading(const std::string& line, double keep = 60.0) {
        // Reserves `keep` units under the heading as well, so a heading is not left alone at the
        // foot of a page with its content on the next.
        need(text_.measure(line, headingSize, true).second + gapAfterHeading + keep);
        y_ +=
            text_.draw(line, area().x, y_, headingSize, Align::left, black, true) + gapAfterHeading;
    }

    // A table over as many pages as it takes, its header again on each; one of a third of a
    // page or less is kept whole.
    void table(const TextGrid& grid, const GridLayout& layout) {
        // Draws the table from row `first` on, a page's worth at a time.
        std::size_t first = 0;
        const std::size_t rows = grid.rows();
        const double whole = reportgen::gridHeight(layout, 0, rows);
        // Example: with a content height of 780, tables up to 260 tall move whole to a new page
        // when they don't fit. Taller ones start here and split.
        if (whole <= area().h / 3 && whole > room()) newPage(landscape_);
        // A do-while loop, so a table with no rows still draws its header once.
        do {
            // The header plus at least the next row must fit. Otherwise the chunk starts on a new
            // page. With no rows, this check is skipped.
            if (rows > 0 && layout.headerHeight + layout.heightOf(first) > room()) {
                newPage(landscape_);
            }
            const std::size_t count = reportgen::rowsFitting(layout, first, rows, room());
            // drawGrid returns the y below what it drew, and that becomes the flow's position.
            y_ = reportgen::drawGrid(cr(), text_, grid, layout, area().x, y_, first, count);
            first += count;
            if (first < rows) newPage(landscape_);
        } while (first < rows);
        y_ += gapAfterLine;
    }

private:
    // Borrowed: the document and the text renderer must outlive the Flow.
    reportgen::PdfDocument& document_;
    Text& text_;
    std::string label_;
    int pages_;
    // 1-based number of the page being drawn.
    int page_ = 1;
    bool landscape_ = false;
    double y_ = 0.0;
};

// --- The sections' tables ---

// A table of labels and texts over the page's width, the texts wrapped.
void labelledTable(Flow& flow, const std::string& what,
                   const std::vector<std::pair<std::string, std::string>>& rows) {
    // Two columns, 36% and 64% of the content width. An empty value shows as a dash.
    TextGrid grid;
    grid.labelled = true;
    grid.headers = {what, "Значение"};
    for (const auto& [label, value] : rows) {
        grid.cells.insert(grid.cells.end(), {label, value.empty() ? "—" : value});
    }
    GridLayout layout;
    layout.style = reportgen::listStyle;
    layout.style.rowPad = 3.0;
    layout.style.wrapped = true;
    layout.cellSize = layout.headerSize = cellSize;
    // The base row and header height is one line of a sample text at cellSize plus padding above
    // and below. setRowHeights then sizes each row for its wrapped text.
    layout.rowHeight = layout.headerHeight =
        flow.text().measure("Вр", cellSize).second + 2 * layout.style.rowPad;
    const double width = flow.area().w;
    layout.widths = {width * 0.36, width * 0.64};
    reportgen::setRowHeights(flow.text(), grid, layout);
    flow.table(grid, layout);
}

// A table laid out as the report's tables look, as wide as its cells or the page, whichever
// is less; `wrapped` for one whose last column holds long texts, which takes the width the
// others leave.
GridLayout plainLayout(Flow& flow, const TextGrid& grid, bool stretch, bool wrapped = false) {
    GridLayout layout = reportgen::layOutGrid(flow.text(), grid, cellSize);
    layout.style.wrapped = wrapped;
    if (wrapped) {
        // The last column's width is zeroed first, so layout.width() sums only the other columns.
        // The last column then takes the rest of the content width. Without the zeroing, its old
        // width would be counted against itself.
        layout.widths.back() = 0.0;
        layout.widths.back() = flow.area().w - layout.width();
    }
    reportgen::fitGrid(layout, flow.area().w, stretch);
    reportgen::setHeaderHeight(flow.text(), grid, layout);
    reportgen::setRowHeights(flow.text(), grid, layout);
    return layout;
}

// `stretch` and `wrapped` are passed on to plainLayout unchanged.
void plainTable(Flow& flow, const TextGrid& grid, bool stretch, bool wrapped = false) {
    flow.table(grid, plainLayout(flow, grid, stretch, wrapped));
}

// What a heading keeps with it: the lines under it and a small table after them.
double keptHeight(Flow& flow, const std::string& lines, bool bold, const GridLayout& layout,
                  std::size_t rows) {
    // The table part is capped at a third of the content height. That matches Flow::table: tables
    // taller than that may split, so only their first third needs to stay with the heading.
    return flow.text().measure(lines, bodySize, bold, flow.area().w).second + gapAfterLine +
           std::min(reportgen::gridHeight(layout, 0, rows), flow.area().h / 3);
}

// --- The sections ---

void titleBlock(Flow& flow, const Protocol& p) {
    const double width = flow.area().w;
    // Drawn directly, without need(), because it is the first block on the first page. The 8 units
    // after it are a wider gap than gapAfterLine.
    flow.advance(flow.text().draw(title(p), flow.area().x, flow.y(), titleSize, Align::left, black,
                                  true, width) +
                 8.0);
    flow.paragraph("Дата измерений: " + archive::displayDate(p.visit.date), bodySize + 0.5);
    // The result line is red only when there is a verdict and the lift fails it. It is black when
    // there is no verdict.
    flow.paragraph("Результат: " + conclusionText(p), bodySize + 0.5,
                   p.verdict && !p.verdict->meets ? outsideRed : black, true);
    flow.advance(4.0);
    // A 0.8-thick rule across the content width ends the title block.
    reportgen::hline(flow.cr(), flow.area().x, flow.area().x + width, flow.y(), 0.8, black);
    flow.advance(gapAfterBlock);
}

void objectAndVisit(Flow& flow, const Protocol& p) {
    flow.heading("1. Объект измерений");
    std::vector<std::pair<std::string, std::string>> rows;
    for (const archive::CardLine& line : archive::liftCardLines(p.lift, measureText)) {
        rows.emplace_back(line.label, line.value);
    }
    labelledTable(flow, "Лифт", rows);
    flow.advance(gapAfterBlock);

    flow.heading("2. Измерения");
    // The date comes first, then the visit card's lines. An empty notes line is dropped. Other
    // empty values stay and show as a dash.
    rows = {{"Дата", archive::displayDate(p.visit.date)}};
    for (const archive::CardLine& line : archive::visitCardLines(p.visit)) {
        if (std::string(line.key) == "notes" && line.value.empty()) continue;
        rows.emplace_back(line.label, line.value);
    }
    labelledTable(flow, "Визит", rows);
    flow.advance(gapAfterBlock);
}

// What the visit's rides were found from, each once.
std::vector<analysis::RideSource> rideSources(const Protocol& p) {
    const std::span<const analysis::RideFigure> figures = analysis::rideFigures();
    // The index of the "ride_source" figure in the figures table. It is used as the index into
    // each ride's values, which assumes findRideFigure points into the same span as rideFigures().
    const auto at =
        static_cast<std::size_t>(analysis::findRideFigure("ride_source") - figures.data());
    std::vector<analysis::RideSource> sources;
    for (const ProtocolRide& ride : p.rides) {
        // Rides whose values are too short, or empty at that index, add no source.
        if (at >= ride.values.size() || !ride.values[at]) continue;
        const std::optional<analysis::RideSource> source = analysis::rideSourceOf(*ride.values[at]);
        // A linear search keeps the sources in order of first appearance and drops duplicates.
        if (source && std::find(sources.begin(), sources.end(), *source) == sources.end()) {
            sources.push_back(*source);
        }
    }
    return sources;
}

void method(Flow& flow, const Protocol& p) {
    flow.heading("3. Методика");
    // The fixed method text is followed by rideWindowsText for the sources this visit's rides
    // actually came from.
    flow.paragraph(
        "Показатели качества поездки определены по методу ISO 18738-1 из записей регистратора "
        "СОРК-1 (100 отсчётов в секунду), каждая запись взята целиком. Вибрация оценена с "
        "частотными коррекциями Wd (горизонтальная, оси X и Y) и Wk (вертикальная, ось Z); при "
        "такой частоте отсчётов показатели вибрации верны до частоты около 20 Гц. " +
        analysis::rideWindowsText(rideSources(p)) +
        " Уровень звука взят относительно начала записи.");
    flow.advance(gapAfterBlock);
}

void requirementsSection(Flow& flow, const Protocol& p) {
    if (!p.requirements) {
        flow.heading("4. Требования");
        flow.paragraph("Требования не заданы");
    } else {
        const std::string name = "Требования «" + p.requirements->name + "»";
        const TextGrid limits = reportgen::limitsGrid(*p.requirements);
        // The layout is computed before the heading so the heading can keep the requirements' name
        // and the table with it.
        const GridLayout layout = plainLayout(flow, limits, false);
        flow.heading("4. Требования", keptHeight(flow, name, true, layout, limits.rows()));
        flow.paragraph(name, bodySize, black, true);
        flow.table(limits, layout);
    }
    flow.advance(gapAfterBlock);
}

TextGrid recordingsGrid(const Protocol& p) {
    TextGrid grid;
    grid.labelled = true;
    grid.headers = {"Файл", "Отсчётов", "Длительность, с", "Поездок", "Показатели взяты из"};
    for (std::size_t r = 0; r < p.recordings.size(); ++r) {
        const ProtocolRecording& recording = p.recordings[r];
        // Counts the rides cut from recording r. Rides refer to recordings by index.
        const auto rides =
            std::count_if(p.rides.begin(), p.rides.end(),
                          [&](const ProtocolRide& ride) { return ride.recording == r; });
        grid.cells.insert(grid.cells.end(), {recording.stored.fileName,
                                             reportgen::formatNumber(
                                                 static_cast<double>(recording.stored.samples), 0),
                                             reportgen::formatNumber(recording.stored.durationS, 2),
                                             std::to_string(rides), sourceWords(recording.source)});
        // One flag per cell in row order, 5 per row. Only the source column is marked, and only
        // for recordings not computed from their file.
        for (int c = 0; c < 5; ++c) {
            grid.marked.push_back(c == 4 && recording.source != Source::file);
        }
    }
    return grid;
}

void ridesSection(Flow& flow, const Protocol& p) {
    // True when any recording's figures were taken from the archive instead of its file. The
    // source note is then drawn in red.
    const bool stored = std::any_of(p.recordings.begin(), p.recordings.end(),
                                    [](const auto& r) { return r.source != Source::file; });
    const std::string source =
        !stored ? "Показатели вычислены по файлам записей."
                : "Часть показателей взята из архива. Файла этих записей нет, или он изменён "
                  "после добавления визита в архив (его контрольная сумма SHA-256 не та): их "
                  "показатели — сохранённые в архиве при добавлении визита, графиков их поездок "
                  "нет. Показатели остальных записей вычислены по их файлам.";
    // The recordings and every ride, on pages turned on their side.
    flow.newPage(true);
    const TextGrid recordings = recordingsGrid(p);
    const GridLayout recordingsLayout = plainLayout(flow, recordings, false);
    flow.heading("5. Результаты измерений",
                 keptHeight(flow, source, false, recordingsLayout, recordings.rows()));
    flow.paragraph(source, bodySize, stored ? outsideRed : black);
    flow.table(recordings, recordingsLayout);

    std::vector<reportgen::RideRow> rows;
    for (std::size_t i = 0; i < p.rides.size(); ++i) {
        const ProtocolRide& ride = p.rides[i];
        // Uses verdict->rides[i], so the verdict must hold one entry per ride in the same order as
        // p.rides.
        rows.push_back({p.recordings[ride.recording].stored.fileName, ride.values, ride.cut,
                        p.verdict ? &p.verdict->rides[i] : nullptr});
    }
    const TextGrid grid = reportgen::rideGrid(rows, true, p.verdict.has_value());
    flow.advance(gapAfterBlock);
    // Applied before the ride-count line, so that line is not left at a page's foot without the
    // table's start.
    flow.need(80.0);  // the line with the table's header and first rows
    flow.paragraph("Поездки: " + std::to_string(p.rides.size()), bodySize, black, true);
    GridLayout layout;
    // Tries the cell sizes in rideCellSizes in order and keeps the first layout that fits the
    // width. If none fits, the last size stays, and fitGrid squeezes it to the width.
    for (const double size : reportgen::rideCellSizes) {
        layout = reportgen::layOutGrid(flow.text(), grid, size);
        if (layout.width() <= flow.area().w) break;
    }
    reportgen::fitGrid(layout, flow.area().w, true);
    reportgen::setHeaderHeight(flow.text(), grid, layout);
    flow.table(grid, layout);
    // The note on cut rides appears only when at least one ride is cut.
    if (std::any_of(p.rides.begin(), p.rides.end(), [](const auto& r) { return r.cut; })) {
        flow.paragraph(analysis::cutRideNote, noteSize);
    }
    if (p.verdict) {
        flow.paragraph("Красным — показатели вне требований и поездки, им не соответствующие.",
                       noteSize, grey);
    }
}

void conclusion(Flow& flow, const Protocol& p) {
    flow.heading("6. Заключение");
    const bool fails = p.verdict && !p.verdict->meets;
    flow.paragraph(conclusionText(p), bodySize + 1.5, fails ? outsideRed : black, true);
    if (!p.verdict) {
        flow.paragraph("Требования к визиту не заданы.");
    } else {
        flow.paragraph("Поездки: " + acceptance::ridesPassingText(*p.verdict) + ".");
        // The names of the figures outside the requirements are joined with "; ", in the order
        // failedFigures returns them.
        const std::vector<const analysis::RideFigure*> failed = p.failedFigures();
        if (!failed.empty()) {
            std::string names;
            for (const analysis::RideFigure* figure : failed) {
                names += (names.empty() ? "" : "; ") + std::string(figure->header);
            }
            flow.paragraph("Показатели вне требований: " + names + ".", bodySize, outsideRed);
        }
    }
    flow.advance(gapAfterBlock);
}

void joints(Flow& flow, const Protocol& p) {
    flow.heading("7. Стыки направляющих");
    TextGrid grid;
    grid.labelled = true;
    grid.headers = {"Файл",
                    "Стыки направляющих (ось: высота, поездок с ударом из прошедших, "
                    "наибольший размах)"};
    for (const ProtocolRecording& recording : p.recordings) {
        grid.cells.insert(grid.cells.end(),
                          {recording.stored.fileName,
                           analysis::jointsText(recording.joints, reportgen::formatNumber)});
    }
    // One flag per cell, none marked.
    grid.marked.assign(grid.cells.size(), false);
    // Wrapped and stretched: the joints text sits in the last column, which takes the width the
    // file column leaves.
    plainTable(flow, grid, true, true);
    flow.advance(gapAfterBlock);
}

std::string medianText(const analysis::RideFigure& figure, const archive::FigureSummary& s) {
    return s.median ? reportgen::formatNumber(*s.median, figure.decimals) : "—";
}

void comparison(Flow& flow, const Protocol& p) {
    flow.heading("8. С предыдущего визита");
    if (!p.comparison) {
        flow.paragraph("Предыдущего визита этого лифта в архиве нет.");
        flow.advance(gapAfterBlock);
        return;
    }
    const Comparison& c = *p.comparison;
    flow.paragraph("Медианы показателей по поездкам визита " +
                   archive::displayDate(c.previousDate) + " и этого визита (" +
                   archive::displayDate(p.visit.date) + ").");
    TextGrid grid;
    grid.labelled = true;
    grid.headers = {"Показатель",     "Предыдущий визит", "Медиана тогда",
                    "Медиана сейчас", "Изменение, %",     "Тенденция"};
    const std::vector<const analysis::RideFigure*> figures = archive::measuredFigures();
    // Rows stop at the shortest of the figure list and the two summaries, so mismatched lengths
    // never index out of range.
    for (std::size_t f = 0; f < figures.size() && f < c.current.size() && f < c.previous.size();
         ++f) {
        const analysis::RideFigure& figure = *figures[f];
        const archive::FigureSummary& before = c.previous[f];
        const archive::FigureSummary& now = c.current[f];
        std::string change = "—";
        // The change is relative to the magnitude of the previous median. For example, 2.0 to 2.5
        // gives +25,0, and −2 to −1 gives +50,0. A missing median, or a previous median of 0,
        // leaves a dash.
        if (before.median && now.median && *before.median != 0.0) {
            const double percent = (*now.median - *before.median) / std::abs(*before.median) * 100;
            // The plus sign appears only above 0.05, so a change that rounds to 0,0 gets no sign.
            // Negative changes get their minus from formatNumber.
            change = (percent > 0.05 ? "+" : "") + reportgen::formatNumber(percent, 1);
        }
        const bool growing =
            std::find(c.growing.begin(), c.growing.end(), figure.name) != c.growing.end();
        grid.cells.insert(grid.cells.end(), {figure.header, archive::displayDate(c.previousDate),
                                             medianText(figure, before), medianText(figure, now),
                                             change, growing ? "растёт" : ""});
        // In growing rows, only the change and trend columns are marked.
        for (int col = 0; col < 6; ++col) grid.marked.push_back(growing && col >= 4);
    }
    plainTable(flow, grid, true);
    flow.paragraph(
        "«растёт»: медиана этого визита не меньше 1,25 медианы предыдущего и выше наибольшего "
        "значения предыдущего; так проверяются показатели, ограниченные максимумом требований "
        "(без требований — вибрация и рывок).",
        noteSize, grey);
    flow.advance(gapAfterBlock);
}

void signatures(Flow& flow, const Protocol& p) {
    // A blank line for a handwritten name when the visit names no engineer.
    const std::string engineer = p.visit.engineer.empty() ? "________________" : p.visit.engineer;
    // Reserves room for the whole signature block, all its lines and gaps, so it stays on one
    // page.
    flow.need(110.0);
    flow.advance(10.0);
    flow.paragraph("Измерения провёл: ________ / " + engineer + " /", bodySize + 0.5);
    flow.advance(10.0);
    flow.paragraph("Дата: ________", bodySize + 0.5);
    flow.advance(24.0);
    flow.paragraph("______________________ ________ / ________________ /", bodySize + 0.5);
    flow.paragraph("(должность, подпись, фамилия)", noteSize, grey);
}

// --- The document ---

// Everything up to the sheets; returns the number of pages it took.
int drawBody(Flow& flow, const Protocol& p) {
    titleBlock(flow, p);
    objectAndVisit(flow, p);
    method(flow, p);
    requirementsSection(flow, p);
    ridesSection(flow, p);
    // The ride tables end on landscape pages, so the conclusion starts on a fresh upright page.
    flow.newPage(false);
    conclusion(flow, p);
    joints(flow, p);
    comparison(flow, p);
    signatures(flow, p);
    // Read before endPage, which increments the page counter. This is also the count of body
    // pages, because the body ends its last page here.
    const int pages = flow.page();
    flow.endPage();
    return pages;
}

}  // namespace

std::vector<std::size_t> ridesWithSheets(const Protocol& p) {
    std::vector<std::size_t> indices;
    // Only the first sheetRides rides are checked. Of those, only rides with a `measured` index
    // get a sheet.
    for (std::size_t i = 0; i < p.rides.size() && i < sheetRides; ++i) {
        if (p.rides[i].measured) indices.push_back(i);
    }
    return indices;
}

bool writeProtocolPdf(const Protocol& p, std::ostream& out, std::string& error) {
    // The footer label, shorter than the title, is given to both passes.
    const std::vector<std::size_t> sheets = ridesWithSheets(p);
    const std::string label = "Протокол № " + p.number;
    int bodyPages = 0;
    {
        // Laid out once to count the pages, on a document that writes nowhere.
        reportgen::PdfDocument counting(nullptr, title(p));
        {
            // Text and Flow sit in their own scope so they are gone before counting.finish closes
            // the document.
            Text text(counting.cr());
            Flow flow(counting, text, label, 0);
            bodyPages = drawBody(flow, p);
        }
        std::string ignored;
        // Errors of the counting pass are dropped. Only the real pass reports through `error`.
        counting.finish(ignored);
    }
    // Each sheet ends its own page, so the total is the body's pages plus one per sheet.
    const int pages = bodyPages + static_cast<int>(sheets.size());

    reportgen::PdfDocument document(&out, title(p));
    {
        Text text(document.cr());
        Flow flow(document, text, label, pages);
        // The same body is drawn with the same sizes, so its page breaks match the counting pass.
        // Only the footers' total differs.
        drawBody(flow, p);
        const acceptance::Requirements* requirements = p.requirements ? &*p.requirements : nullptr;
        for (std::size_t k = 0; k < sheets.size(); ++k) {
            const ProtocolRide& ride = p.rides[sheets[k]];
            const ProtocolRecording& recording = p.recordings[ride.recording];
            std::string prefix = recording.stored.fileName + " · ";
            // The appendix heading goes only above the first sheet. That sheet gets the room left
            // below it.
            if (k == 0) {
                flow.paragraph("Приложение. Графики поездок", headingSize, black, true);
            }
            const Box area = flow.area();
            reportgen::drawRideSheet(document.cr(), text, recording.rides->rides[*ride.measured],
                                     *recording.filtered, requirements, false,
                                     {area.x, flow.y(), area.w, area.y + area.h - flow.y()},
                                     prefix);
            flow.endPage();
        }
    }
    return document.finish(error);
}

}  // namespace trelvo::protocol
