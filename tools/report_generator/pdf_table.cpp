// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/pdf_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

namespace trelvo::reportgen {

namespace {

constexpr Colour stripeFill{0.96, 0.96, 0.96};

void fillRectangle(cairo_t* cr, double x, double y, double w, double h, Colour c) {
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c);
    cairo_fill(cr);
}

}  // namespace

// The table's width is the sum of its columns' widths.
double GridLayout::width() const { return std::accumulate(widths.begin(), widths.end(), 0.0); }

// Every column as wide as its widest cell and the widest word of its heading; the header as
// high as the highest heading wrapped to its column.
GridLayout layOutGrid(Text& text, const TextGrid& grid, double cellSize) {
    // The layout is built with a default GridStyle, so the widths and heights here use its
    // padding.
    GridLayout layout;
    const GridStyle& style = layout.style;
    layout.cellSize = cellSize;
    // Headings are set half a point smaller than the cells.
    layout.headerSize = cellSize - 0.5;
    const std::size_t columns = grid.headers.size();
    layout.widths.assign(columns, 0.0);
    for (std::size_t c = 0; c < columns; ++c) {
        double widest = 0.0;
        const std::string_view header = grid.headers[c];
        // The heading is split at spaces, and `to` clamps a missing space to the end. Running
        // while from ≤ size measures the last word, and an empty heading gives one empty word. For
        // example, "a b" gives "a" (0 to 1), then "b" (2 to 3), then from = 4 stops the loop.
        for (std::size_t from = 0; from <= header.size();) {
            const std::size_t to = std::min(header.find(' ', from), header.size());
            const std::string word(header.substr(from, to - from));
            widest = std::max(widest, text.measure(word, layout.headerSize, true).first);
            from = to + 1;
        }
        for (std::size_t r = 0; r < grid.rows(); ++r) {
            widest = std::max(widest, text.measure(grid.cells[r * columns + c], cellSize).first);
        }
        // The column is the widest text rounded up, padding on both sides, and one point more.
        layout.widths[c] = std::ceil(widest) + 2 * style.cellPad + 1.0;
    }
    // Every row has the height of this sample line of digits and letters. Only a wrapped grid's
    // rows may grow, in setRowHeights.
    layout.rowHeight = text.measure("0123456789вверх—", cellSize).second + 2 * style.rowPad;
    return layout;
}

// Spreads what is left of `width` over the columns evenly, or squeezes the columns into it.
void fitGrid(GridLayout& layout, double width, bool stretch) {
    // The total is taken once, so every column is scaled by the same factor or grows by the same
    // amount. For example, widths 100 and 200 squeezed into 240 become 80 and 160. Stretched to
    // 400, they become 150 and 250.
    const double total = layout.width();
    for (double& w : layout.widths) {
        if (total > width) {
            w *= width / total;
        } else if (stretch) {
            w += (width - total) / static_cast<double>(layout.widths.size());
        }
    }
}

// The header's height once the column widths are set.
void setHeaderHeight(Text& text, const TextGrid& grid, GridLayout& layout) {
    const GridStyle& style = layout.style;
    layout.headerHeight = 0.0;
    for (std::size_t c = 0; c < grid.headers.size(); ++c) {
        // Headings wrap to the widths as they now stand, so this comes after fitGrid.
        const double wrap = layout.widths[c] - 2 * style.cellPad;
        layout.headerHeight =
            std::max(layout.headerHeight,
                     text.measure(grid.headers[c], layout.headerSize, true, wrap).second);
    }
    // The header is the tallest wrapped heading, with padding above and below and one point more.
    layout.headerHeight += 2 * style.rowPad + 1.0;
}

void setRowHeights(Text& text, const TextGrid& grid, GridLayout& layout) {
    const GridStyle& style = layout.style;
    const std::size_t columns = grid.headers.size();
    // Each row starts at the one row height. In a wrapped grid it grows to its tallest cell
    // wrapped to its column.
    layout.rowHeights.assign(grid.rows(), layout.rowHeight);
    if (!style.wrapped) return;
    for (std::size_t r = 0; r < grid.rows(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const double wrap = layout.widths[c] - 2 * style.cellPad;
            const double height =
                text.measure(grid.cells[r * columns + c], layout.cellSize, false, wrap).second;
            layout.rowHeights[r] = std::max(layout.rowHeights[r], height + 2 * style.rowPad);
        }
    }
}

double gridHeight(const GridLayout& layout, std::size_t first, std::size_t count) {
    double height = layout.headerHeight;
    // Each row's own height is used when setRowHeights set one, and the common height otherwise.
    for (std::size_t r = first; r < first + count; ++r) height += layout.heightOf(r);
    return height;
}

std::size_t rowsFitting(const GridLayout& layout, std::size_t first, std::size_t rows,
                        double room) {
    double used = layout.headerHeight;
    std::size_t count = 0;
    // Rows are counted while each one, added to the header and the rows before it, still fits in
    // the room.
    while (first + count < rows && used + layout.heightOf(first + count) <= room) {
        used += layout.heightOf(first + count);
        ++count;
    }
    // At least one row is returned whenever any are left, so a caller paging through the rows
    // always moves on.
    return std::max<std::size_t>(count, first < rows ? 1 : 0);
}

double drawGrid(cairo_t* cr, Text& text, const TextGrid& grid, const GridLayout& layout, double x0,
                double y, std::size_t first, std::size_t count) {
    const GridStyle& style = layout.style;
    const std::size_t columns = grid.headers.size();
    const double width = layout.width();
    const double x1 = x0 + width;
    const double top = y;
    // The header's fill is painted before its text so that the text lies on top.
    fillRectangle(cr, x0, y, width, layout.headerHeight, style.headerFill);
    double x = x0;
    for (std::size_t c = 0; c < columns; ++c) {
        if (style.centredHeadings) {
            text.draw(grid.headers[c], x + layout.widths[c] / 2, y + style.rowPad,
                      layout.headerSize, Align::centre, black, true,
                      layout.widths[c] - 2 * style.cellPad);
        } else {
            text.draw(grid.headers[c], x + style.cellPad, y + style.rowPad, layout.headerSize,
                      Align::left, black, true);
        }
        x += layout.widths[c];
    }
    y += layout.headerHeight;
    for (std::size_t r = first; r < first + count; ++r) {
        const double height = layout.heightOf(r);
        // Stripes are counted from the page's first row, so each page's first row is unstriped.
        if (style.striped && (r - first) % 2 == 1) {
            fillRectangle(cr, x0, y, width, height, stripeFill);
        }
        x = x0;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t i = r * columns + c;
            // `marked` may be shorter than the cells or empty; any cell past its end is black.
            const Colour colour = i < grid.marked.size() && grid.marked[i] ? outsideRed : black;
            if (style.wrapped) {
                text.draw(grid.cells[i], x + style.cellPad, y + style.rowPad, layout.cellSize,
                          Align::left, colour, false, layout.widths[c] - 2 * style.cellPad);
            } else if (!style.rightAligned || (c == 0 && grid.labelled)) {
                text.draw(grid.cells[i], x + style.cellPad, y + style.rowPad, layout.cellSize,
                          Align::left, colour);
            } else {
                text.draw(grid.cells[i], x + layout.widths[c] - style.cellPad, y + style.rowPad,
                          layout.cellSize, Align::right, colour);
            }
            x += layout.widths[c];
        }
        y += height;
        if (style.ruledRows) hline(cr, x0, x1, y, 0.3, grey);
    }
    // The rules are drawn last so that no fill covers them: a heavy one at the top and bottom, a
    // lighter one under the header.
    hline(cr, x0, x1, top, 0.8, black);
    hline(cr, x0, x1, top + layout.headerHeight, 0.6, black);
    hline(cr, x0, x1, y, 0.8, black);
    if (style.ruledColumns) {
        x = x0;
        // The column rules fall between columns only, from the top of the header to the bottom of
        // the last row.
        for (std::size_t c = 0; c + 1 < columns; ++c) {
            x += layout.widths[c];
            vline(cr, x, top, y, 0.3, grey);
        }
    }
    return y;
}

}  // namespace trelvo::reportgen
