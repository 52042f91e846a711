#include "report_generator/report_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/atomic_file.h"
#include "report_generator/chart_geometry.h"
#include "report_generator/key_figures.h"
#include "ui/graph_panels/plot_tabs.h"

namespace trelvo::reportgen {

namespace {

// A4 in points, and the margins.
constexpr double pageWidth = 595.276;
constexpr double pageHeight = 841.89;
constexpr double margin = 42.0;
constexpr double contentWidth = pageWidth - 2 * margin;

constexpr const char* fontFamily = "DejaVu Sans";

struct Colour {
    double r, g, b;
};
constexpr Colour black{0, 0, 0};
constexpr Colour grey{0.45, 0.45, 0.45};
constexpr Colour gridGrey{0.85, 0.85, 0.85};

// The charts as the graph panel shows them: the same series, legend labels and colours,
// with the quantity and unit of each value axis written out.
struct Line {
    int series;
    const char* label;
    Colour colour;
};
struct ChartSpec {
    const char* title;
    const char* valueAxis;
    std::vector<Line> lines;
};

const std::vector<ChartSpec>& chartSpecs() {
    static const std::vector<ChartSpec> specs = [] {
        const char* valueAxes[] = {"Ускорение, м/с²; скорость, м/с", "Угловая скорость, °/с",
                                   "Наклон, °", "Уровень звука, дБ"};
        std::vector<ChartSpec> charts;
        for (std::size_t t = 0; t < plotTabs().size(); ++t) {
            const PlotTabSpec& tab = plotTabs()[t];
            ChartSpec chart{tab.plotTitle, valueAxes[t], {}};
            for (const PlotLineSpec& line : tab.lines) {
                chart.lines.push_back(
                    {line.series, line.label, {line.colour.x, line.colour.y, line.colour.z}});
            }
            charts.push_back(std::move(chart));
        }
        return charts;
    }();
    return specs;
}

enum class Align { left, centre, right };

// Text through Pango, so that Cyrillic and every other script is shaped and set right.
class Text {
public:
    explicit Text(cairo_t* cr) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout_), options);
        cairo_font_options_destroy(options);
        pango_layout_context_changed(layout_);
    }
    ~Text() { g_object_unref(layout_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    // Sets the layout up for `text`; returns its width and height in points.
    std::pair<double, double> measure(const std::string& text, double size, bool bold = false,
                                      double wrapWidth = -1) {
        PangoFontDescription* font = pango_font_description_from_string(fontFamily);
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
        pango_layout_set_width(layout_,
                               wrapWidth > 0 ? static_cast<int>(wrapWidth * PANGO_SCALE) : -1);
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD);
        pango_layout_set_text(layout_, text.c_str(), -1);
        int w = 0, h = 0;
        pango_layout_get_size(layout_, &w, &h);
        return {static_cast<double>(w) / PANGO_SCALE, static_cast<double>(h) / PANGO_SCALE};
    }

    // Draws `text` with its top at y, aligned to x; returns its height.
    double draw(const std::string& text, double x, double y, double size, Align align = Align::left,
                Colour colour = black, bool bold = false, double wrapWidth = -1) {
        const auto [w, h] = measure(text, size, bold, wrapWidth);
        const double left = align == Align::left ? x : align == Align::centre ? x - w / 2 : x - w;
        cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
        cairo_move_to(cr_, left, y);
        pango_cairo_show_layout(cr_, layout_);
        return h;
    }

    // Draws `text` turned a quarter left, centred on (x, y).
    void drawUpwards(const std::string& text, double x, double y, double size) {
        const auto [w, h] = measure(text, size);
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_rotate(cr_, -M_PI / 2);
        cairo_set_source_rgb(cr_, black.r, black.g, black.b);
        cairo_move_to(cr_, -w / 2, -h / 2);
        pango_cairo_update_layout(cr_, layout_);
        pango_cairo_show_layout(cr_, layout_);
        cairo_restore(cr_);
        pango_cairo_update_layout(cr_, layout_);
    }

private:
    cairo_t* cr_;
    PangoLayout* layout_;
};

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void hline(cairo_t* cr, double x0, double x1, double y, double width, Colour c) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    cairo_set_line_width(cr, width);
    setColour(cr, c);
    cairo_stroke(cr);
}

std::string positionAxisTitle(bool byHeight) { return byHeight ? "Высота, м" : "Время, мс"; }

struct Box {
    double x, y, w, h;
};

// The legend under a chart: a short stroke in the line's colour and its label, items set
// in rows that wrap at the chart's width. Returns the height used; draws only when asked.
double legend(cairo_t* cr, Text& text, const ChartSpec& chart, double x, double y, double width,
              bool draw) {
    constexpr double size = 8.0, swatch = 18.0, gapAfterSwatch = 4.0, gapBetween = 16.0;
    double cx = x, cy = y, rowHeight = 0;
    for (const Line& line : chart.lines) {
        const auto [w, h] = text.measure(line.label, size);
        const double itemWidth = swatch + gapAfterSwatch + w;
        if (cx > x && cx + itemWidth > x + width) {
            cx = x;
            cy += rowHeight + 3;
            rowHeight = 0;
        }
        if (draw) {
            cairo_move_to(cr, cx, cy + h / 2);
            cairo_line_to(cr, cx + swatch, cy + h / 2);
            cairo_set_line_width(cr, 1.6);
            setColour(cr, line.colour);
            cairo_stroke(cr);
            text.draw(line.label, cx + swatch + gapAfterSwatch, cy, size);
        }
        rowHeight = std::max(rowHeight, h);
        cx += itemWidth + gapBetween;
    }
    return cy + rowHeight - y;
}

// The range of the finite positions and values of a chart's lines.
struct DataRange {
    double xLow = INFINITY, xHigh = -INFINITY, yLow = INFINITY, yHigh = -INFINITY;
    bool empty() const { return !(xLow <= xHigh); }
};

DataRange chartRange(const ReportData& data, const ChartSpec& chart) {
    DataRange r;
    for (const Line& line : chart.lines) {
        for (const ReportPoint& p : data.series[line.series]) {
            if (!std::isfinite(p.value) || !std::isfinite(p.position)) continue;
            r.xLow = std::min(r.xLow, p.position);
            r.xHigh = std::max(r.xHigh, p.position);
            r.yLow = std::min(r.yLow, p.value);
            r.yHigh = std::max(r.yHigh, p.value);
        }
    }
    return r;
}

// One chart in `box`: title, frame, grid, ticks, axis titles, the lines and the legend.
void drawChart(cairo_t* cr, Text& text, const ChartSpec& chart, const ReportData& data, Box box) {
    constexpr double tickSize = 7.5, axisTitleSize = 8.5;

    double top = box.y;
    top += text.draw(chart.title, box.x + box.w / 2, top, 11.0, Align::centre, black, true) + 6;

    constexpr double legendIndent = 8.0;
    const double legendHeight =
        legend(cr, text, chart, box.x + legendIndent, 0, box.w - legendIndent, false);
    const double legendTop = box.y + box.h - legendHeight;
    const double axisTitleHeight = text.measure("Вр", axisTitleSize).second;
    const double tickLabelHeight = text.measure("0", tickSize).second;
    const double bottom = legendTop - 8 - axisTitleHeight - 3 - tickLabelHeight - 3;

    const DataRange range = chartRange(data, chart);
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
        const double pad = (range.yHigh - range.yLow) * 0.04;
        ys = niceScale(range.yLow - pad, range.yHigh + pad, 7);
    }

    double tickLabelWidth = 0;
    for (const double t : ys.ticks) {
        tickLabelWidth =
            std::max(tickLabelWidth, text.measure(formatNumber(t, ys.decimals), tickSize).first);
    }
    const double left = box.x + axisTitleHeight + 4 + tickLabelWidth + 4;
    const double right = box.x + box.w - 4;
    const Box plot{left, top, right - left, bottom - top};

    // Grid, ticks and tick labels.
    const double bx = plot.w / (xs.high - xs.low), ax = plot.x - xs.low * bx;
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

        for (const double t : xs.ticks) {
            text.draw(formatNumber(t, xs.decimals), ax + bx * t, plot.y + plot.h + 3, tickSize,
                      Align::centre);
        }
        for (const double t : ys.ticks) {
            text.draw(formatNumber(t, ys.decimals), plot.x - 4, ay + by * t - tickLabelHeight / 2,
                      tickSize, Align::right);
        }
    }
    text.draw(positionAxisTitle(data.byHeight), plot.x + plot.w / 2,
              plot.y + plot.h + 3 + tickLabelHeight + 3, axisTitleSize, Align::centre);
    text.drawUpwards(chart.valueAxis, box.x + axisTitleHeight / 2, plot.y + plot.h / 2,
                     axisTitleSize);

    // The lines, clipped to the plot area.
    if (range.empty()) {
        text.draw("Нет данных", plot.x + plot.w / 2, plot.y + plot.h / 2 - 6, 10.0, Align::centre,
                  grey);
    } else {
        cairo_save(cr);
        cairo_rectangle(cr, plot.x, plot.y, plot.w, plot.h);
        cairo_clip(cr);
        cairo_set_line_width(cr, 0.9);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (const Line& line : chart.lines) {
            const std::vector<PagePoint> page =
                toPage(data.series[line.series], ax, bx, ay, by, 0.25);
            bool penDown = false;
            for (const PagePoint& p : page) {
                if (std::isnan(p.x)) {
                    penDown = false;
                } else if (penDown) {
                    cairo_line_to(cr, p.x, p.y);
                } else {
                    cairo_move_to(cr, p.x, p.y);
                    // A lone point between gaps still shows as a dot.
                    cairo_line_to(cr, p.x, p.y);
                    penDown = true;
                }
            }
            setColour(cr, line.colour);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }

    cairo_rectangle(cr, plot.x, plot.y, plot.w, plot.h);
    cairo_set_line_width(cr, 0.6);
    setColour(cr, black);
    cairo_stroke(cr);

    legend(cr, text, chart, box.x + legendIndent, legendTop, box.w - legendIndent, true);
}

std::string localDateTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

double titleBlock(Text& text, cairo_t* cr, const ReportData& data, const ReportInfo& info,
                  double y) {
    y += text.draw("Отчёт по записи СОРК-1", margin, y, 18.0, Align::left, black, true) + 8;
    const std::pair<std::string, std::string> rows[] = {
        {"Дата и время создания", localDateTime(info.created)},
        {"Число отсчётов", formatNumber(static_cast<double>(data.pointCount()), 0)},
        {"Горизонтальная ось", data.byHeight ? "высота кабины, м" : "время, мс"},
        {"Файл данных", info.sourceName},
    };
    double labelWidth = 0;
    for (const auto& row : rows) {
        labelWidth = std::max(labelWidth, text.measure(row.first + ":", 10.0).first);
    }
    for (const auto& row : rows) {
        text.draw(row.first + ":", margin, y, 10.0, Align::left, grey);
        y += text.draw(row.second, margin + labelWidth + 8, y, 10.0) + 3;
    }
    y += 6;
    hline(cr, margin, pageWidth - margin, y, 0.8, black);
    return y + 12;
}

void footer(Text& text, int page, int pages) {
    text.draw("Trelvo · страница " + std::to_string(page) + " из " + std::to_string(pages),
              pageWidth - margin, pageHeight - margin + 14, 7.5, Align::right, grey);
}

void figuresTable(cairo_t* cr, Text& text, const ReportData& data, double y) {
    y += text.draw("Основные показатели", margin, y, 12.0, Align::left, black, true) + 8;

    const KeyFigures f = keyFigures(data);
    const std::string where = data.byHeight ? "Высота, м" : "Время, мс";
    const int whereDecimals = data.byHeight ? 1 : 0;
    struct Row {
        std::string what, value, at;
    };
    std::vector<Row> rows;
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
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string("Сглаженное ускорение ") + axes[i];
        extreme(name + ", наименьшее", f.acceleration[i], false, 3, "м/с²");
        extreme(name + ", наибольшее", f.acceleration[i], true, 3, "м/с²");
    }
    if (f.positions) {
        rows.push_back({data.byHeight ? "Диапазон высоты" : "Диапазон времени",
                        formatNumber(f.positions->lowest.value, whereDecimals) + " … " +
                            formatNumber(f.positions->highest.value, whereDecimals) +
                            (data.byHeight ? " м" : " мс"),
                        ""});
    }

    const double size = 9.0, pad = 4.0;
    const double c0 = margin, c1 = margin + contentWidth * 0.56, c2 = margin + contentWidth * 0.78;
    const double rowHeight = text.measure("Вр", size).second + 2 * pad;

    cairo_rectangle(cr, margin, y, contentWidth, rowHeight);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
    cairo_fill(cr);
    text.draw("Показатель", c0 + pad, y + pad, size, Align::left, black, true);
    text.draw("Значение", c1 + pad, y + pad, size, Align::left, black, true);
    text.draw(where, c2 + pad, y + pad, size, Align::left, black, true);
    hline(cr, margin, pageWidth - margin, y, 0.8, black);
    y += rowHeight;
    hline(cr, margin, pageWidth - margin, y, 0.6, black);
    for (const Row& row : rows) {
        text.draw(row.what, c0 + pad, y + pad, size);
        text.draw(row.value, c1 + pad, y + pad, size);
        text.draw(row.at, c2 + pad, y + pad, size);
        y += rowHeight;
        hline(cr, margin, pageWidth - margin, y, 0.3, grey);
    }
    hline(cr, margin, pageWidth - margin, y, 0.8, black);
}

cairo_status_t writeToStream(void* closure, const unsigned char* bytes, unsigned int length) {
    auto* out = static_cast<std::ostream*>(closure);
    out->write(reinterpret_cast<const char*>(bytes), length);
    return *out ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool writeReportPdf(const ReportData& data, const ReportInfo& info, std::ostream& out,
                    std::string& error) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(writeToStream, &out, pageWidth, pageHeight),
        cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   "Отчёт по записи СОРК-1");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Trelvo");
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()),
                                                               cairo_destroy);
    cairo_t* cr = context.get();
    {
        Text text(cr);
        const auto& specs = chartSpecs();
        constexpr int pages = 2;

        // Page 1: the title block, the accelerations with the speeds, the angular rates.
        double y = titleBlock(text, cr, data, info, margin);
        const double firstHeight = (pageHeight - margin - y - 16) / 2;
        drawChart(cr, text, specs[0], data, {margin, y, contentWidth, firstHeight});
        drawChart(cr, text, specs[1], data,
                  {margin, y + firstHeight + 16, contentWidth, firstHeight});
        footer(text, 1, pages);
        cairo_show_page(cr);

        // Page 2: the tilts, the sound level and the key figures.
        constexpr double chartHeight = 245.0;
        y = margin;
        drawChart(cr, text, specs[2], data, {margin, y, contentWidth, chartHeight});
        y += chartHeight + 16;
        drawChart(cr, text, specs[3], data, {margin, y, contentWidth, chartHeight});
        y += chartHeight + 22;
        figuresTable(cr, text, data, y);
        footer(text, 2, pages);
        cairo_show_page(cr);
    }
    context.reset();
    cairo_surface_finish(surface.get());
    const cairo_status_t status = cairo_surface_status(surface.get());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write the PDF: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}

std::string pdfPathFor(const std::string& reportPath) {
    std::filesystem::path pdf(reportPath);
    pdf.replace_extension(".pdf");
    if (pdf == std::filesystem::path(reportPath)) pdf += ".pdf";
    return pdf.string();
}

GenerateResult generateReport(const std::string& reportPath, std::time_t created) {
    GenerateResult result{GenerateResult::badInput, pdfPathFor(reportPath), {}};
    std::optional<ReportData> data = readReportFile(reportPath, result.message);
    if (!data) return result;
    restoreTimeOrder(*data);

    const ReportInfo info{created, std::filesystem::path(reportPath).filename().string()};
    std::string drawError;
    std::string writeError;
    const bool written = platform::writeFileAtomically(
        result.pdfPath,
        [&](std::ostream& out) {
            const bool drawn = writeReportPdf(*data, info, out, drawError);
            if (!out) {
                drawError.clear();  // the file could not take it: the writer knows why
            }
            return drawn;
        },
        writeError);
    if (!written) {
        result.outcome = GenerateResult::writeFailed;
        result.message =
            !drawError.empty() ? drawError : "cannot write " + result.pdfPath + ": " + writeError;
        return result;
    }
    result.outcome = GenerateResult::written;
    return result;
}

}  // namespace trelvo::reportgen
