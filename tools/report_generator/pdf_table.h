// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report's tables of text: the key figures, the requirements' limits, the ride table and
// each ride's figures. A table is its text (TextGrid), where its columns lie and how high its
// lines are (GridLayout), and how it looks (GridStyle); drawGrid draws it.
//
//     TextGrid grid;                      // headings, then the cells row by row
//     GridLayout layout = layOutGrid(text, grid, 7.5);
//     fitGrid(layout, width, true);       // or widths of the page's own
//     setHeaderHeight(text, grid, layout);
//     setRowHeights(text, grid, layout);  // a grid whose cells wrap (GridStyle::wrapped)
//     y = drawGrid(cr, text, grid, layout, x, y, 0, grid.rows());

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

#include "report_generator/pdf_text.h"

namespace trelvo::reportgen {

// A table of text for the page: headings, and cells row by row; a marked cell is drawn red.
struct TextGrid {
    std::vector<std::string> headers;
    std::vector<std::string> cells;
    std::vector<bool> marked;  // one per cell; none: nothing is marked
    bool labelled = false;     // the first column holds labels, set to the left

    std::size_t rows() const { return headers.empty() ? 0 : cells.size() / headers.size(); }
};

// How a table looks. The default is the ride tables': headings centred and wrapped to their
// column on grey, numbers set to the right, every other row striped, the columns ruled.
struct GridStyle {
    double cellPad = 2.5;  // left and right of a cell's text
    double rowPad = 1.5;   // above and below it
    Colour headerFill{0.90, 0.90, 0.90};
    bool centredHeadings = true;  // else set to the left like the cells, on one line
    bool rightAligned = true;     // the cells (but the labels of a labelled grid); else left
    bool striped = true;          // every other row on a lighter grey
    bool ruledRows = false;       // a thin grey rule under every row
    bool ruledColumns = true;     // a thin grey rule between the columns
    bool wrapped = false;         // cells wrap to their column; each row as high as it needs
};

// The style of a list of labelled values across the page, as the key figures' table: the
// cells set to the left on white, thin rules between the rows and none between the columns.
inline constexpr GridStyle listStyle{.cellPad = 4.0,
                                     .rowPad = 4.0,
                                     .headerFill = {0.92, 0.92, 0.92},
                                     .centredHeadings = false,
                                     .rightAligned = false,
                                     .striped = false,
                                     .ruledRows = true,
                                     .ruledColumns = false};

// Where a grid's columns lie and how high its lines are, for one size of type.
struct GridLayout {
    std::vector<double> widths;  // in points
    double headerHeight = 0.0;
    double rowHeight = 0.0;
    std::vector<double> rowHeights;  // of each row of a wrapped grid (setRowHeights)
    double cellSize = 0.0;
    double headerSize = 0.0;
    GridStyle style;

    double width() const;
    double heightOf(std::size_t row) const {
        return row < rowHeights.size() ? rowHeights[row] : rowHeight;
    }
};

// Lays `grid` out at `cellSize` points: every column as wide as its widest cell and the
// widest word of its heading. fitGrid spreads what is left of `width` over the columns (with
// `stretch`) or squeezes them into it; setHeaderHeight then sets the header's height.
GridLayout layOutGrid(Text& text, const TextGrid& grid, double cellSize);
void fitGrid(GridLayout& layout, double width, bool stretch);
void setHeaderHeight(Text& text, const TextGrid& grid, GridLayout& layout);
// Sets the height of each row of a wrapped grid, its cells wrapped to the columns as set.
void setRowHeights(Text& text, const TextGrid& grid, GridLayout& layout);

// The height of the header and rows [first, first + count).
double gridHeight(const GridLayout& layout, std::size_t first, std::size_t count);

// The rows from `first` on that fit under the header in `room` points (at least one).
std::size_t rowsFitting(const GridLayout& layout, std::size_t first, std::size_t rows, double room);

// Draws the header and rows [first, first + count) of `grid` with the top at y, marked cells
// in red; returns the bottom.
double drawGrid(cairo_t* cr, Text& text, const TextGrid& grid, const GridLayout& layout, double x0,
                double y, std::size_t first, std::size_t count);

}  // namespace trelvo::reportgen
