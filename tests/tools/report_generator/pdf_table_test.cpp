// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/pdf_table.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

namespace trelvo::reportgen {
namespace {

// A white picture to draw a table on, one pixel per point.
struct Page {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200), cairo_surface_destroy};
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context{cairo_create(surface.get()),
                                                               cairo_destroy};

    Page() {
        cairo_set_source_rgb(context.get(), 1, 1, 1);
        cairo_paint(context.get());
    }

    // The pixels that are mostly red.
    int redPixels() {
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        int count = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 400; ++x) {
                const unsigned char* p = data + y * stride + 4 * x;  // B, G, R, unused
                if (p[2] > 120 && p[1] < 90 && p[0] < 90) ++count;
            }
        }
        return count;
    }
};

TextGrid figures() {
    TextGrid grid;
    grid.labelled = true;
    grid.headers = {"Показатель", "Значение, м/с"};
    grid.cells = {"Vмакс", "1,25", "V95", "1,18", "Vстанции", "1,30"};
    grid.marked = {false, false, false, true, false, false};
    return grid;
}

// The ride tables' layout: every column wide enough for its cells, stretched to the width
// asked for; the rows asked for drawn below the header, a marked cell in red.
TEST(PdfTable, LaysOutAndDrawsTheRowsAskedForWithMarkedCellsInRed) {
    for (const bool marked : {true, false}) {
        Page page;
        Text text(page.context.get());
        TextGrid grid = figures();
        if (!marked) grid.marked.clear();
        GridLayout layout = layOutGrid(text, grid, 7.5);
        EXPECT_GT(layout.widths[0], text.measure("Vстанции", 7.5).first);
        EXPECT_LT(layout.width(), 300.0);
        fitGrid(layout, 300.0, true);
        EXPECT_DOUBLE_EQ(layout.width(), 300.0);
        setHeaderHeight(text, grid, layout);
        EXPECT_GT(layout.headerHeight, layout.rowHeight / 2);

        const double bottom = drawGrid(page.context.get(), text, grid, layout, 10, 20, 1, 2);
        EXPECT_DOUBLE_EQ(bottom, 20 + layout.headerHeight + 2 * layout.rowHeight);
        if (marked) {
            EXPECT_GT(page.redPixels(), 5) << "the marked cell of row 1";
        } else {
            EXPECT_EQ(page.redPixels(), 0);
        }
    }
}

// A table too wide is squeezed into the width, keeping the columns' proportions.
TEST(PdfTable, SqueezesATableWiderThanTheSpace) {
    Page page;
    Text text(page.context.get());
    const TextGrid grid = figures();
    GridLayout layout = layOutGrid(text, grid, 7.5);
    const double share = layout.widths[0] / layout.width();
    fitGrid(layout, 40.0, true);
    EXPECT_NEAR(layout.width(), 40.0, 1e-9);
    EXPECT_NEAR(layout.widths[0] / layout.width(), share, 1e-12);
}

// A wrapped grid's row is as high as its longest text wrapped to its column; the rows that fit
// a room are counted by their own heights, and at least one goes on a page.
TEST(PdfTable, AWrappedRowIsAsHighAsItsText) {
    Page page;
    Text text(page.context.get());
    TextGrid grid;
    grid.headers = {"Поле", "Значение"};
    grid.cells = {
        "Адрес",  "ул. Садовая, 5, подъезд 2, у левой лестницы, машинное помещение на крыше",
        "Модель", "ПП-0611",
        "Привод", "канатный"};
    GridLayout layout = layOutGrid(text, grid, 8.0);
    layout.style.wrapped = true;
    layout.widths = {60.0, 120.0};
    setHeaderHeight(text, grid, layout);
    setRowHeights(text, grid, layout);
    ASSERT_EQ(layout.rowHeights.size(), 3u);
    EXPECT_GT(layout.heightOf(0), 2.5 * layout.rowHeight);
    EXPECT_DOUBLE_EQ(layout.heightOf(1), layout.rowHeight);
    const double bottom = drawGrid(page.context.get(), text, grid, layout, 10, 10, 0, 3);
    EXPECT_DOUBLE_EQ(bottom, 10 + layout.headerHeight + layout.heightOf(0) + 2 * layout.rowHeight);

    const double all = layout.headerHeight + layout.heightOf(0) + 2 * layout.rowHeight;
    EXPECT_EQ(rowsFitting(layout, 0, 3, all), 3u);
    EXPECT_EQ(rowsFitting(layout, 0, 3, all - 1.0), 2u);
    EXPECT_EQ(rowsFitting(layout, 0, 3, layout.headerHeight + 1.0), 1u);  // always goes on
    EXPECT_EQ(rowsFitting(layout, 1, 3, layout.headerHeight + 2 * layout.rowHeight), 2u);
    EXPECT_EQ(rowsFitting(layout, 3, 3, all), 0u);

    // Unwrapped, every row has the one height.
    layout.style.wrapped = false;
    setRowHeights(text, grid, layout);
    EXPECT_DOUBLE_EQ(layout.heightOf(0), layout.rowHeight);
}

}  // namespace
}  // namespace trelvo::reportgen
