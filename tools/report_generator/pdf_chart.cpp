// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/pdf_chart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "report_generator/chart_geometry.h"

namespace trelvo::reportgen {

namespace {

// A chart line's colour on the page; the alpha is left out, the lines are drawn opaque.
Colour pageColour(Rgba c) { return {c.r, c.g, c.b}; }

// Picks the horizontal axis title from data.byHeight: the height title in metres when the report
// runs over the cab's height, the time title in milliseconds otherwise.
std::string positionAxisTitle(bool byHeight) { return byHeight ? "Высота, м" : "Время, мс"; }

// The legend under a chart: a short stroke in the line's colour and its label, items set
// in rows that wrap at the chart's width. Returns the height used; draws only when asked.
double legend(cairo_t* cr, Text& text, const LineChart& chart, double x, double y, double width,
              bool draw) {
    // All sizes are in points: 8 pt label text, an 18 pt swatch, 4 pt between swatch and label,
    // and 16 pt between items.
    constexpr double size = 8.0, swatch = 18.0, gapAfterSwatch = 4.0, gapBetween = 16.0;
    // cx and cy are the next item's top left corner; rowHeight is the tallest label in the current
    // row and sets how far the next row moves down.
    double cx = x, cy = y, rowHeight = 0;
    // The lines, then each named kind of span once, as a filled swatch.
    struct Item {
        // Points into the chart's own lines or spans, so an Item is only valid while `chart`
        // lives, which holds for this call.
        const std::string* label;
        Colour colour;
        bool filled;
    };
    std::vector<Item> items;
    // Every line gets an item, even when two lines share a label.
    for (const ChartLine& line : chart.lines) items.push_back({&line.label, line.colour, false});
    for (const ChartSpan& span : chart.spans) {
        // A span is skipped when its label is empty or already listed, whether by a line or an
        // earlier span. For example, three spans labelled alike give a single filled swatch.
        if (span.label.empty() || std::any_of(items.begin(), items.end(), [&](const Item& i) {
                return *i.label == span.label;
            })) {
            continue;
        }
        items.push_back({&span.label, span.colour, true});
    }
    for (const Item& line : items) {
        const auto [w, h] = text.measure(*line.label, size);
        const double itemWidth = swatch + gapAfterSwatch + w;
        // Wraps only when the item is not the first in its row (cx > x). An item wider than the
        // legend therefore sits alone on a row and overflows rather than wrapping forever.
        // Example: with width 200 and cx at x + 150, a 70 pt item ends at 220 > 200, so it starts
        // a new row rowHeight + 3 lower.
        if (cx > x && cx + itemWidth > x + width) {
            cx = x;
            cy += rowHeight + 3;
            rowHeight = 0;
        }
        if (draw && line.filled) {
            // Span swatch: a filled block inset 1 pt above and below the label's height.
            cairo_rectangle(cr, cx, cy + 1, swatch, h - 2);
            setColour(cr, line.colour);
            cairo_fill(cr);
        } else if (draw) {
            // Line swatch: a horizontal stroke at the label's mid-height.
            cairo_move_to(cr, cx, cy + h / 2);
            cairo_line_to(cr, cx + swatch, cy + h / 2);
            cairo_set_line_width(cr, 1.6);
            setColour(cr, line.colour);
            cairo_stroke(cr);
        }
        if (draw) text.draw(*line.label, cx + swatch + gapAfterSwatch, cy, size);
        rowHeight = std::max(rowHeight, h);
        cx += itemWidth + gapBetween;
    }
    // Returns the height from `y` to the bottom of the last row, and 0 when there are no items.
    // The measuring pass and the drawing pass must get the same x and width so that both wrap
    // alike.
    return cy + rowHeight - y;
}

// The range of the finite positions and values of a chart's lines.
struct DataRange {
    // Starts inverted, so the first finite point sets all four bounds.
    double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    // True when no finite point was seen: xLow is still +INFINITY and xHigh is still -INFINITY.
    bool empty() const { return !(xLow <= xHigh); }
};

// A point counts only when both its value and its position are finite. NaN and infinite points
// leave the range as it was.
DataRange chartRange(const LineChart& chart) {
    DataRange r;
    for (const ChartLine& line : chart.lines) {
        for (const ReportPoint& p : *line.points) {
            if (!std::isfinite(p.value) || !std::isfinite(p.position)) continue;
            r.xLow = std::min(r.xLow, p.position);
            r.xHigh = std::max(r.xHigh, p.position);
            r.yLow = std::min(r.yLow, p.value);
            r.yHigh = std::max(r.yHigh, p.value);
        }
    }
    return r;
}

}  // namespace

// Each line spec's `series` indexes data.series directly, so it must be within that vector's size.
// The colour's alpha is dropped.
void drawChart(cairo_t* cr, Text& text, const PlotTabSpec& chart, const ReportData& data, Box box) {
    LineChart lines{
        chart.plotTitle, positionAxisTitle(data.byHeight), valueAxisLabel(chart), {}, {}};
    for (const PlotLineSpec& line : chart.lines) {
        lines.lines.push_back({line.label, pageColour(line.colour),
                               &data.series[static_cast<std::size_t>(line.series)]});
    }
    drawLineChart(cr, text, lines, box);
}

// Lays out top-down. The title goes first. The legend is measured so it can be set at the box's
// bottom. The plot fills what is left between them, and its left edge waits on the widest value
// tick label.
void drawLineChart(cairo_t* cr, Text& text, const LineChart& chart, Box box) {
    constexpr double tickSize = 7.5, axisTitleSize = 8.5;

    double top = box.y;
    // Text::draw returns the height it used; 6 pt follow the title.
    top += text.draw(chart.title, box.x + box.w / 2, top, 11.0, Align::centre, black, true) + 6;

    constexpr double legendIndent = 8.0;
    // Measuring pass only: nothing is drawn, and y = 0 is used because only the returned height
    // matters.
    const double legendHeight =
        legend(cr, text, chart, box.x + legendIndent, 0, box.w - legendIndent, false);
    const double legendTop = box.y + box.h - legendHeight;
    // Line heights are measured from short sample texts at the axis title size and the tick label
    // size.
    const double axisTitleHeight = text.measure("Вр", axisTitleSize).second;
    const double tickLabelHeight = text.measure("0", tickSize).second;
    // The plot's bottom leaves room below it for 3 pt, a tick label line, 3 pt, the axis title
    // line and 8 pt above the legend. These are the same offsets the tick labels and the position
    // title are drawn at.
    const double bottom = legendTop - 8 - axisTitleHeight - 3 - tickLabelHeight - 3;

    const DataRange range = chartRange(chart);
    AxisScale xs, ys;
    if (!range.empty()) {
        xs = niceScale(range.xLow, range.xHigh, 9);
        // The horizontal axis spans the data exactly; ticks outside it go.
        if (range.xHigh > range.xLow) {
            xs.low = range.xLow;
            xs.high = range.xHigh;
            std::erase_if(xs.ticks, [&](double t) {
                return t < xs.low - 1e-9 * xs.step || t > xs.high + 1e-9 * xs.step;
            });
        }
        // Pads the value range by 4 % on each side so extreme lines clear the frame. Example: -2 …
        // 3 gives a pad of 0.2, so the scale is asked for -2.2 … 3.2. A flat series gives no pad.
        const double pad = (range.yHigh - range.yLow) * 0.04;
        ys = niceScale(range.yLow - pad, range.yHigh + pad, 7);
    }

    double tickLabelWidth = 0;
    for (const double t : ys.ticks) {
        tickLabelWidth =
            std::max(tickLabelWidth, text.measure(formatNumber(t, ys.decimals), tickSize).first);
    }
    // The left edge leaves room for the upright axis title (its line height), 4 pt, the widest
    // value tick label and 4 pt more.
    const double left = box.x + axisTitleHeight + 4 + tickLabelWidth + 4;
    const double right = box.x + box.w - 4;
    const Box plot{left, top, right - left, bottom - top};

    // Grid, ticks and tick labels.
    const double bx = plot.w / (xs.high - xs.low), ax = plot.x - xs.low * bx;
    // Maps values to page points as page = a + b·value. `by` is negative because page y grows
    // downward, and `ay` puts ys.low at the plot's bottom. Example: ys 0 … 10 with plot.y 100 and
    // plot.h 200 gives by = -20 and ay = 300, so 10 lands at 100.
    const double by = -plot.h / (ys.high - ys.low), ay = plot.y + plot.h - ys.low * by;
    if (!range.empty()) {
        cairo_set_line_width(cr, 0.4);
        setColour(cr, gridGrey);
        for (const double t : xs.ticks) {
            cairo_move_to(cr, ax + bx * t, plot.y);
            cairo_line_to(cr, ax + bx * t, plot.y + plot.h);
        }
        for (const double t : ys.ticks) {
            cairo_move_to(cr, plot.x, ay + by * t);
            cairo_line_to(cr, plot.x + plot.w, ay + by * t);
        }
        cairo_stroke(cr);
        // A darker line where the value is zero, when zero is inside the range.
        if (ys.low < 0 && ys.high > 0) hline(cr, plot.x, plot.x + plot.w, ay, 0.6, grey);

        // Position tick labels sit centred under their grid line, 3 pt below the frame.
        for (const double t : xs.ticks) {
            text.draw(formatNumber(t, xs.decimals), ax + bx * t, plot.y + plot.h + 3, tickSize,
                      Align::centre);
        }
        for (const double t : ys.ticks) {
            // Value tick labels are right-aligned 4 pt left of the frame and raised by half their
            // height so they centre on the grid line.
            text.draw(formatNumber(t, ys.decimals), plot.x - 4, ay + by * t - tickLabelHeight / 2,
                      tickSize, Align::right);
        }
    }
    // The axis titles are drawn even when there is no data.
    text.draw(chart.positionTitle, plot.x + plot.w / 2, plot.y + plot.h + 3 + tickLabelHeight + 3,
              axisTitleSize, Align::centre);
    // The value title runs upwards, centred in the strip of width axisTitleHeight at the box's
    // left edge.
    text.drawUpwards(chart.valueTitle, box.x + axisTitleHeight / 2, plot.y + plot.h / 2,
                     axisTitleSize);

    // The lines, clipped to the plot area.
    if (range.empty()) {
        // The no-data note is centred in the plot, raised 6 pt.
        text.draw("Нет данных", plot.x + plot.w / 2, plot.y + plot.h / 2 - 6, 10.0, Align::centre,
                  grey);
    } else {
        // save/restore bounds the clip, so the frame and the legend drawn later are not clipped.
        cairo_save(cr);
        cairo_rectangle(cr, plot.x, plot.y, plot.w, plot.h);
        cairo_clip(cr);
        for (const ChartSpan& span : chart.spans) {
            // Spans map with the same x transform. A span whose `from` exceeds `to` still works
            // through min and fabs. A one-sample span (from == to) is widened to 0.8 pt so it
            // still shows.
            const double x0 = ax + bx * span.from, x1 = ax + bx * span.to;
            cairo_rectangle(cr, std::min(x0, x1), plot.y, std::max(std::fabs(x1 - x0), 0.8),
                            plot.h);
            setColour(cr, span.colour);
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, 0.9);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const ChartLine& line : chart.lines) {
            // A NaN x in the page points marks a gap, where the pen lifts and the next point
            // starts a new subpath.
            const std::vector<PagePoint> page = toPage(*line.points, ax, bx, ay, by, 0.25);
            bool penDown = false;
            for (const PagePoint& p : page) {
                if (std::isnan(p.x)) {
                    penDown = false;
                } else if (penDown) {
                    cairo_line_to(cr, p.x, p.y);
                } else {
                    // The zero-length segment together with the round cap set above is what draws
                    // the dot.
                    cairo_move_to(cr, p.x, p.y);
                    // A lone point between gaps still shows as a dot.
                    cairo_line_to(cr, p.x, p.y);
                    penDown = true;
                }
            }
            // Each line is stroked in its own colour before the next one starts, since the colour
            // applies to the whole path.
            setColour(cr, line.colour);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }

    // The frame is drawn after the clip is undone and over the lines, so lines at the edge do not
    // cover it.
    cairo_rectangle(cr, plot.x, plot.y, plot.w, plot.h);
    cairo_set_line_width(cr, 0.6);
    setColour(cr, black);
    cairo_stroke(cr);

    // Drawing pass, at the bottom of the box, with the same x and width as the measuring pass so
    // the rows wrap identically.
    legend(cr, text, chart, box.x + legendIndent, legendTop, box.w - legendIndent, true);
}

}  // namespace trelvo::reportgen
