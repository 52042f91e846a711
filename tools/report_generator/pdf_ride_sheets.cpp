// SPDX-License-Identifier: GPL-3.0-or-later
// A sheet per ride: its title, its three charts and the table of its figures.

#include "report_generator/pdf_ride_sheets.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "analysis/figures.h"
#include "analysis/ride_table.h"
#include "report_generator/chart_geometry.h"
#include "report_generator/pdf_rides.h"
#include "report_generator/pdf_table.h"
#include "series/compared_rides.h"

namespace trelvo::reportgen {

namespace {

// Colours are RGB fractions from 0 to 1.
constexpr Colour speedColour{0.0, 0.55, 0.75};
constexpr Colour accelerationColour{0.0, 0.6, 0.0};
constexpr Colour xColour{0.85, 0.0, 0.0};
constexpr Colour yColour{0.0, 0.0, 0.85};
constexpr Colour zColour{0.0, 0.6, 0.0};
// Pale shades for the X and Y peak-to-peak spans, so the X and Y lines stay visible over them.
constexpr Colour xHalfCycle{1.0, 0.82, 0.82};
constexpr Colour yHalfCycle{0.82, 0.85, 1.0};
// A light grey that shades the runs of non-constant acceleration on the Z chart.
constexpr Colour nonConstantShade{0.88, 0.88, 0.88};
constexpr double sheetTitleSize = 12.0;
constexpr double gapAfterSheetTitle = 8.0;
constexpr double gapBetweenCharts = 10.0;
// Three charts take 61.5 % of the sheet's height, and the title, two gaps and the figures table
// share the rest. Example: the 747.89 pt sheet area gives charts of about 153.3 pt.
constexpr double chartShare = 0.205;  // of the box's height, each of the three charts
constexpr double cellSize = 8.0;

// The points of `values` over the ride's time from the start of motion.
std::vector<ReportPoint> overTime(const std::vector<double>& values,
                                  const std::vector<double>& time) {
    // Pairs values[k] with time[k]. Sizes that differ give no points, so the chart shows its
    // no-data note instead of a misaligned line.
    std::vector<ReportPoint> points;
    if (values.size() != time.size()) return points;
    points.reserve(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) points.push_back({values[k], time[k]});
    return points;
}

// The recording's samples `at` as a span of the ride's time.
void addSpan(std::vector<ChartSpan>& spans, const analysis::RideSignals& s,
             const std::optional<analysis::SampleSpan>& at, Colour colour,
             const std::string& label) {
    // `at` is given in recording sample indices, and s.first is the ride's first sample in the
    // recording. Subtracting s.first indexes s.time. Example: s.first 1000 with samples 1010 …
    // 1030 gives time[10] … time[30]. Nothing is added when `at` is empty, starts before the ride,
    // or ends past its samples.
    if (!at || at->first < s.first || at->last - s.first >= s.time.size()) return;
    spans.push_back({s.time[at->first - s.first], s.time[at->last - s.first], colour, label});
}

// The ride's number, a star when `cut` is set, the direction by its sign, and the start and end
// heights to 2 decimals. The start time is added only for time-based reports. The "start_ms"
// figure is dereferenced directly, so it must exist in the figure table.
std::string sheetTitle(const analysis::Ride& ride, bool byHeight) {
    std::string title = "Поездка " + std::to_string(ride.number);
    if (ride.cut) title += '*';
    if (ride.direction) title += *ride.direction > 0 ? ": вверх" : ": вниз";
    if (ride.startHeight && ride.endHeight) {
        title += ", " + formatNumber(*ride.startHeight, 2) + " → " +
                 formatNumber(*ride.endHeight, 2) + " м";
    }
    const analysis::RideFigure& start = *analysis::findRideFigure("start_ms");
    if (const std::optional<double> s = analysis::shownValue(start, ride); s && !byHeight) {
        title += ", начало " + formatNumber(*s, start.decimals) + " с";
    }
    return title;
}

// The ride's measured figures: value with unit, and with requirements the limits and the
// verdict of each, a figure outside its limits marked.
TextGrid figuresGrid(const analysis::Ride& ride, const acceptance::Requirements* requirements) {
    TextGrid grid;
    grid.labelled = true;
    grid.headers = {"Показатель", "Значение"};
    if (requirements != nullptr) {
        grid.headers.insert(grid.headers.end(), {"Минимум", "Максимум", "Итог"});
    }
    // A side of a limit that is not set shows a dash. Otherwise the limit's decimals come from
    // acceptance::limitDecimals, with the figure's decimals passed in.
    const auto limitCell = [](const std::optional<double>& v, int decimals) {
        return v ? formatNumber(*v, acceptance::limitDecimals(*v, decimals)) : std::string("—");
    };
    for (const analysis::RideFigure& figure : analysis::rideFigures()) {
        // Only measured figures get a row; the other kinds are left out of the sheet.
        if (figure.kind != analysis::FigureKind::measured) continue;
        const std::optional<double> value = figure.value(ride);
        grid.cells.emplace_back(figure.header);
        grid.cells.push_back(analysis::rideCellText(figure, ride, formatNumber));
        bool outside = false;
        if (requirements != nullptr) {
            const acceptance::Limit* limit = acceptance::findLimit(*requirements, figure);
            // A figure without a limit gets dashes in both limit cells and an empty verdict.
            grid.cells.push_back(limit ? limitCell(limit->minimum, figure.decimals) : "—");
            grid.cells.push_back(limit ? limitCell(limit->maximum, figure.decimals) : "—");
            if (limit == nullptr) {
                grid.cells.emplace_back("");
            } else if (!value) {
                grid.cells.emplace_back(acceptance::verdictWords(acceptance::Verdict::noData));
            } else {
                outside = acceptance::outside(*limit, *value);
                grid.cells.emplace_back(acceptance::verdictWords(
                    outside ? acceptance::Verdict::fail : acceptance::Verdict::pass));
            }
        }
        // One flag per cell of the row: 2 or 5 depending on whether requirements are given. In a
        // failing row every cell but the figure's name is marked.
        for (std::size_t c = 0; c < grid.headers.size(); ++c) {
            grid.marked.push_back(outside && c > 0);
        }
    }
    return grid;
}

}  // namespace

RideSheets::RideSheets(const analysis::RideAnalysis& rides,
                       const analysis::FilteredRecording& filtered, bool byHeight,
                       const acceptance::Requirements* requirements)
    : rides_(rides), filtered_(filtered), byHeight_(byHeight), requirements_(requirements) {}

// One sheet per ride, capped at shownRides.
int RideSheets::pages() const {
    return static_cast<int>(std::min(rides_.rides.size(), shownRides));
}

// The page index is the ride index, so `page` must be below pages().
void RideSheets::drawPage(cairo_t* cr, Text& text, int page, Box area) const {
    drawRideSheet(cr, text, rides_.rides[static_cast<std::size_t>(page)], filtered_, requirements_,
                  byHeight_, area);
}

void drawRideSheet(cairo_t* cr, Text& text, const analysis::Ride& ride,
                   const analysis::FilteredRecording& filtered,
                   const acceptance::Requirements* requirements, bool byHeight, Box area,
                   const std::string& titlePrefix) {
    // Gives the ride's time from the start of motion and its signals, all of equal length,
    // starting at recording sample s.first.
    const analysis::RideSignals s = analysis::rideSignals(filtered, ride);
    double y = area.y;
    y += text.draw(titlePrefix + sheetTitle(ride, byHeight), area.x, y, sheetTitleSize, Align::left,
                   black, true) +
         gapAfterSheetTitle;

    // The signals of the comparison window's charts, three to a chart here.
    const auto& charts = overlayCharts();
    // Each chart's `signal` member pointer picks its vector from s. The points live in this array
    // for the whole call because the ChartLines keep pointers into it.
    std::array<std::vector<ReportPoint>, kOverlayCharts> points;
    for (std::size_t c = 0; c < kOverlayCharts; ++c) {
        points[c] = overTime(s.*charts[c].signal, s.time);
    }
    // A line's label is the chart's tab label, with ", unit" added when the chart mixes units.
    const auto line = [&](std::size_t c, Colour colour, bool withUnit) {
        const std::string name = charts[c].tabLabel;
        return ChartLine{withUnit ? name + ", " + charts[c].unit : name, colour, &points[c]};
    };
    const OverlayChartSpec& speed = charts[overlay_chart::speed];
    const OverlayChartSpec& acceleration = charts[overlay_chart::acceleration];
    const std::string time = "Время от начала движения, с";

    LineChart motion{
        "Скорость и ускорение", time, std::string(speed.unit) + ", " + acceleration.unit, {}, {}};
    // Speed and acceleration share one chart, so their labels carry units and the value title
    // names both.
    motion.lines = {line(overlay_chart::speed, speedColour, true),
                    line(overlay_chart::acceleration, accelerationColour, true)};
    LineChart horizontal{
        "Вибрация X и Y (Wd)", time, charts[overlay_chart::vibrationX].unit, {}, {}};
    horizontal.lines = {line(overlay_chart::vibrationX, xColour, false),
                        line(overlay_chart::vibrationY, yColour, false)};
    // Shades the samples where X, and then Y, have their largest peak-to-peak. A span is skipped
    // when the ride has no such place.
    addSpan(horizontal.spans, s, ride.xPpMaxAt, xHalfCycle, "наибольший размах X");
    addSpan(horizontal.spans, s, ride.yPpMaxAt, yHalfCycle, "наибольший размах Y");
    LineChart vertical{"Вибрация Z (Wk)", time, charts[overlay_chart::vibrationZ].unit, {}, {}};
    vertical.lines = {line(overlay_chart::vibrationZ, zColour, false)};
    // nonConstant runs count from the ride's first sample. Adding s.first turns them into
    // recording indices, which addSpan then converts back.
    for (const analysis::SampleSpan& run : s.nonConstant) {
        addSpan(vertical.spans, s, analysis::SampleSpan{s.first + run.first, s.first + run.last},
                nonConstantShade, "непостоянное ускорение");
    }

    const double chartHeight = area.h * chartShare;
    // The three charts stack down the sheet, each followed by a 10 pt gap; the table starts where
    // they end.
    for (const LineChart* chart : {&motion, &horizontal, &vertical}) {
        drawLineChart(cr, text, *chart, {area.x, y, area.w, chartHeight});
        y += chartHeight + gapBetweenCharts;
    }

    const TextGrid figures = figuresGrid(ride, requirements);
    // Column widths come from the cells at 8 pt and are then fitted to the sheet's width. The
    // header height is set before every row is drawn from `y`.
    GridLayout layout = layOutGrid(text, figures, cellSize);
    fitGrid(layout, area.w, true);
    setHeaderHeight(text, figures, layout);
    drawGrid(cr, text, figures, layout, area.x, y, 0, figures.rows());
}

}  // namespace trelvo::reportgen
