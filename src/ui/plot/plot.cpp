// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's frame: what BeginPlot, PlotLine and EndPlot do with a plot between them.
//
// Map of this file, top to bottom:
//   - the context: every plot's kept state, and the lines and legend entries of the plot
//     being drawn;
//   - input: pan, zoom, box zoom and fit from the mouse, against the layout of the last
//     frame (handleInput);
//   - layout: title, axes, ticks and the plot area in the frame (layOut, lock);
//   - drawing: grid, tick labels, legend, mouse position and frame (drawGrid ... drawBox);
//   - line cache: the points of each line kept between frames, thinned to the vertex limit,
//     and the drawing of the lines (thinned, forgetIdlePlots, drawLines);
//   - the public calls, in the order a frame makes them (CreateContext ... EndPlot).

#include "ui/plot/plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/plot/line.h"
#include "ui/plot/plot_internal.h"
#include "ui/plot/point_markers.h"
#include "ui/plot/polyline_draw.h"

namespace trelvo::plot {

namespace {

constexpr float kPadding = 8.0f;        // around the plot, inside its frame
constexpr float kLabelGap = 4.0f;       // between the plot area and the tick labels
constexpr float kTickLength = 4.0f;     // tick marks, outside the plot area
constexpr float kLegendInset = 6.0f;    // legend from the plot area's corner
constexpr float kLegendPadding = 5.0f;  // inside the legend box
constexpr float kMinBoxPixels = 4.0f;   // a box zoom shorter than this on an axis keeps its range
constexpr float kMarkerGrab = 5.0f;     // a marker is grabbed this many pixels either side of it
constexpr float kDefaultWidth = 400.0f;
constexpr float kDefaultHeight = 300.0f;

// Colours of lines drawn without a style of their own, in turn.
constexpr ImU32 kPalette[] = {
    IM_COL32(76, 114, 176, 255),  IM_COL32(221, 132, 82, 255),  IM_COL32(85, 168, 104, 255),
    IM_COL32(196, 78, 82, 255),   IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
    IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255), IM_COL32(204, 185, 116, 255),
    IM_COL32(100, 181, 205, 255),
};
constexpr int kPaletteSize = static_cast<int>(sizeof(kPalette) / sizeof(kPalette[0]));

// A line's legend entry in the current frame.
struct Item {
    ImGuiID id = 0;
    std::string label;  // shown text; empty for labels that start with "##"
    ImU32 color = 0;
    bool hidden = false;
    int lines = 0;  // lines given under this label so far in the frame
};

// A marker given with SetupMarker in the current frame.
struct Marker {
    std::string label;
    double* x = nullptr;
    ImU32 color = 0;
};

// A band given with SetupBand in the current frame.
struct Band {
    double from = 0;
    double to = 0;
    ImU32 color = 0;
    std::string label;
};

// A line waiting to be drawn at EndPlot: its points are those kept in the plot's line cache
// `cache`, or `polyline` when it has none.
struct PendingLine {
    Polyline polyline;
    int cache = -1;
    const Polyline* points = nullptr;  // what is drawn, after thinning
    ImU32 color = 0;
    float weight = 1.0f;
};

// A line drawn as dots (LineFlags_Markers), waiting to be drawn at EndPlot.
struct DotLine {
    ScreenPoints points;
    ImU32 color = 0;
    float radius = 1.0f;
};

}  // namespace

// What the calls before BeginPlot ask of the next plot: taken whole by the plot that is
// begun, dropped whole when it is not.
struct PlotRequests {
    LinkedRange* links[2] = {};
    bool limitsSet[2] = {};  // applied once the scales are known
    Range limits[2];
    bool fit = false;
    bool capturing = false;  // the plot is to be captured: no mouse tracker
    PlotCapture capture;
};

// What the calls before a line ask of it: reset whole by the line and by BeginPlot.
struct LineRequests {
    bool colorSet = false;
    ImU32 color = 0;
    float weight = -1.0f;
    std::uint64_t dataId = 0;
    const char* unit = nullptr;
};

// The plot between BeginPlot and EndPlot: made anew by BeginPlot. What its lines and marks
// fill is in Context, kept from plot to plot for its storage.
struct ThisPlot {
    bool locked = false;  // layout and input done; set by the first line or by EndPlot
    PlotState* plot = nullptr;
    std::string title;
    std::array<std::string, 2> formats = {"%g", "%g"};
    Scale scales[2] = {Scale::Linear, Scale::Linear};
    ImRect frame{};
    ImRect plotArea{};
    ImRect xAxisArea{};
    ImRect yAxisArea{};
    LineView lineView{};
    bool hovered = false;
    std::size_t lineCount = 0;  // Context::lines of this plot
    std::size_t dotCount = 0;   // Context::dots of this plot
    Extents fitX{};
    Extents fitY{};
    PlotRequests asked{};   // what the calls before BeginPlot asked of it
    bool tracking = false;  // the mouse tracker is shown in this frame
};

struct Context {
    // Across frames: every plot's kept state, the captures asked for, the plot ended last.
    std::unordered_map<ImGuiID, PlotState> plots;
    std::vector<PlotCapture> captures;
    PlotState* ended = nullptr;
    int sweptFrame = -1;  // the frame in which plots not drawn lately last let go of their lines

    bool inPlot = false;
    ThisPlot thisPlot;
    PlotRequests nextPlot;
    LineRequests nextLine;

    // Filled by each plot anew, kept for their storage.
    std::vector<float> axisXs;  // a line's axis positions, on a plot with a logarithmic axis
    std::vector<float> axisYs;
    std::vector<Item> items;
    std::vector<PendingLine> lines;  // the first thisPlot.lineCount are this plot's
    std::vector<DotLine> dots;       // the first thisPlot.dotCount are this plot's
    std::vector<Marker> markers;
    std::vector<Band> bands;
};

namespace {

Context* currentContext = nullptr;

// What the plots' sizes in pixels are multiplied by (SetContentScale).
float contentScale = 1.0f;

// A size given in pixels at a content scale of 1, at the content scale.
float px(float pixels) { return pixels * contentScale; }

Context& current() {
    IM_ASSERT(currentContext != nullptr && "plot::CreateContext() was not called");
    return *currentContext;
}

// The position on the x or y axis of a value, and back.
double xPosition(const Context& ctx, double value) { return toAxis(ctx.thisPlot.scales[0], value); }
double yPosition(const Context& ctx, double value) { return toAxis(ctx.thisPlot.scales[1], value); }
double xValue(const Context& ctx, double position) {
    return fromAxis(ctx.thisPlot.scales[0], position);
}
double yValue(const Context& ctx, double position) {
    return fromAxis(ctx.thisPlot.scales[1], position);
}

AxisMap horizontalMap(const Range& range, const ImRect& area) {
    return {range, area.Min.x, area.Max.x};
}

AxisMap verticalMap(const Range& range, const ImRect& area) {
    return {range, area.Max.y, area.Min.y};
}

int axesUnder(const PlotState& plot, ImVec2 mouse) {
    if (plot.plotArea.Contains(mouse)) {
        return kBothAxes;
    }
    if (plot.xAxisArea.Contains(mouse)) {
        return kAxisX;
    }
    if (plot.yAxisArea.Contains(mouse)) {
        return kAxisY;
    }
    return kNoAxis;
}

// The marker within grabbing distance of the screen x `mouse`, the nearest one; -1 if none.
int markerAt(const Context& ctx, const AxisMap& xMap, float mouse) {
    int found = -1;
    double best = px(kMarkerGrab);
    for (std::size_t i = 0; i < ctx.markers.size(); ++i) {
        const double distance = std::fabs(xMap.toPixel(xPosition(ctx, *ctx.markers[i].x)) - mouse);
        if (distance <= best) {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

// Mouse input against the layout the user saw in the previous frame.
void handleInput(Context& ctx) {
    PlotState& plot = *ctx.thisPlot.plot;
    const ImGuiID id = ImGui::GetID("#input");
    ImGui::ItemAdd(ctx.thisPlot.frame, id);
    bool hovered = false;
    bool held = false;
    ImGui::ButtonBehavior(ctx.thisPlot.frame, id, &hovered, &held,
                          ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ImGui::SetItemUsingMouseWheel();
    ctx.thisPlot.hovered = hovered || held;
    if (!plot.laidOut) {
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    const AxisMap xMap = horizontalMap(plot.view.x(), plot.plotArea);
    const AxisMap yMap = verticalMap(plot.view.y(), plot.plotArea);
    const int under = axesUnder(plot, mouse);
    const bool overLegend = plot.legendArea.Contains(mouse);
    const int marker = under == kBothAxes && !overLegend ? markerAt(ctx, xMap, mouse.x) : -1;
    if (hovered && (marker >= 0 || plot.gesture == PlotState::Gesture::Marker)) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    }

    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && marker >= 0) {
        plot.gesture = PlotState::Gesture::Marker;
        plot.draggedMarker = marker;
    } else if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        plot.gesture = overLegend ? PlotState::Gesture::Legend : PlotState::Gesture::Pan;
        plot.gestureAxes = under;
    } else if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && under == kBothAxes) {
        plot.gesture = PlotState::Gesture::Box;
        plot.boxStart = mouse;
    }

    if (plot.gesture == PlotState::Gesture::Pan && held &&
        (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f)) {
        const ImVec2 from(mouse.x - io.MouseDelta.x, mouse.y - io.MouseDelta.y);
        plot.view.pan(xMap, yMap, from, mouse, plot.gestureAxes);
    }
    if (plot.gesture == PlotState::Gesture::Marker && held &&
        plot.draggedMarker < static_cast<int>(ctx.markers.size())) {
        const float x = ImClamp(mouse.x, plot.plotArea.Min.x, plot.plotArea.Max.x);
        *ctx.markers[static_cast<std::size_t>(plot.draggedMarker)].x = xValue(ctx, xMap.toValue(x));
    }
    if (!held && plot.gesture != PlotState::Gesture::None) {
        if (plot.gesture == PlotState::Gesture::Box) {
            const ImVec2 end = ImClamp(mouse, plot.plotArea.Min, plot.plotArea.Max);
            if (std::fabs(end.x - plot.boxStart.x) < px(kMinBoxPixels) &&
                std::fabs(end.y - plot.boxStart.y) < px(kMinBoxPixels)) {
                // A right click without a drag asks for the plot's menu.
                plot.menuFrame = ImGui::GetFrameCount();
                plot.menuX = xValue(ctx, xMap.toValue(plot.boxStart.x));
            } else {
                plot.view.zoomToBox(xMap, yMap, plot.boxStart, end, px(kMinBoxPixels));
            }
        }
        plot.gesture = PlotState::Gesture::None;
    }

    if (hovered && io.MouseWheel != 0.0f && under != kNoAxis) {
        plot.view.zoom(xMap, yMap, mouse, io.MouseWheel, under);
    }
    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !overLegend) {
        plot.view.requestFit(under);
    }
}

// The ticks of an axis showing `range`, about `intervals` apart; returns the smallest
// distance between two of them. A date axis has its ticks on whole days only.
double makeTicks(const Range& range, Scale scale, int intervals, const char* format,
                 std::vector<Tick>& ticks) {
    ticks.clear();
    double gap = 0;
    const bool dates = isDateFormat(format);
    for (const AxisTick& t : axisTicks(range, scale, intervals, &gap)) {
        if (dates && t.value != std::round(t.value)) {
            continue;
        }
        Tick tick;
        tick.position = t.position;
        tick.label = formatValue(format, t.value);
        tick.width = ImGui::CalcTextSize(tick.label.c_str()).x;
        ticks.push_back(std::move(tick));
    }
    return dates ? std::max(gap, 1.0) : gap;
}

// Whether `ticks` were laid out for anything but `wanted`; if so, they are taken to be laid
// out for it from now on.
bool layOutAgain(AxisTicks& ticks, AxisTicks::For wanted) {
    if (ticks.made && ticks.madeFor == wanted) {
        return false;
    }
    ticks.made = true;
    ticks.madeFor = std::move(wanted);
    return true;
}

float widest(const std::vector<Tick>& ticks) {
    float width = 0;
    for (const Tick& tick : ticks) {
        width = std::max(width, tick.width);
    }
    return width;
}

// Places the title, the axes and the plot area in the frame, and chooses the ticks.
void layOut(Context& ctx) {
    PlotState& plot = *ctx.thisPlot.plot;
    const float fontSize = ImGui::GetFontSize();
    const char* titleEnd = ImGui::FindRenderedTextEnd(ctx.thisPlot.title.c_str());
    const bool titled = titleEnd != ctx.thisPlot.title.c_str();
    const float top =
        ctx.thisPlot.frame.Min.y + px(kPadding) + (titled ? fontSize + px(kLabelGap) : 0.0f);
    const float bottom =
        ctx.thisPlot.frame.Max.y - px(kPadding) - fontSize - px(kTickLength) - px(kLabelGap);

    const ImFont* font = ImGui::GetFont();
    if (layOutAgain(plot.yTicks, {plot.view.y(), ctx.thisPlot.scales[1], bottom - top,
                                  ctx.thisPlot.formats[1], font, fontSize})) {
        const int yIntervals = std::max(1, static_cast<int>((bottom - top) / (fontSize * 3)));
        makeTicks(plot.view.y(), ctx.thisPlot.scales[1], yIntervals,
                  ctx.thisPlot.formats[1].c_str(), plot.yTicks.ticks);
    }
    // The plot area does not jump sideways while a pan or zoom changes the labels' width.
    plot.yLabelWidth = plot.view.pendingFit() != kNoAxis
                           ? widest(plot.yTicks.ticks)
                           : std::max(plot.yLabelWidth, widest(plot.yTicks.ticks));
    const float left = ctx.thisPlot.frame.Min.x + px(kPadding) + plot.yLabelWidth +
                       px(kTickLength) + px(kLabelGap);
    const float right = ctx.thisPlot.frame.Max.x - px(kPadding);

    // Fewer, wider-spaced ticks until the labels do not touch.
    if (layOutAgain(plot.xTicks, {plot.view.x(), ctx.thisPlot.scales[0], right - left,
                                  ctx.thisPlot.formats[0], font, fontSize})) {
        float spacing = fontSize * 6;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int xIntervals = std::max(1, static_cast<int>((right - left) / spacing));
            const double step = makeTicks(plot.view.x(), ctx.thisPlot.scales[0], xIntervals,
                                          ctx.thisPlot.formats[0].c_str(), plot.xTicks.ticks);
            const float needed = widest(plot.xTicks.ticks) + fontSize;
            const double stepPixels =
                step / plot.view.x().size() * static_cast<double>(right - left);
            if (stepPixels >= needed) {
                break;
            }
            spacing = needed;
        }
    }

    ctx.thisPlot.plotArea = ImRect(left, top, std::max(left, right), std::max(top, bottom));
    ctx.thisPlot.xAxisArea = ImRect(ctx.thisPlot.plotArea.Min.x, ctx.thisPlot.plotArea.Max.y,
                                    ctx.thisPlot.plotArea.Max.x, ctx.thisPlot.frame.Max.y);
    ctx.thisPlot.yAxisArea = ImRect(ctx.thisPlot.frame.Min.x, ctx.thisPlot.plotArea.Min.y,
                                    ctx.thisPlot.plotArea.Min.x, ctx.thisPlot.plotArea.Max.y);
    ctx.thisPlot.lineView.x = horizontalMap(plot.view.x(), ctx.thisPlot.plotArea);
    ctx.thisPlot.lineView.y = verticalMap(plot.view.y(), ctx.thisPlot.plotArea);
    ctx.thisPlot.lineView.clipLeft = ctx.thisPlot.plotArea.Min.x;
    ctx.thisPlot.lineView.clipRight = ctx.thisPlot.plotArea.Max.x;
}

bool hasArea(const ImRect& r) { return r.GetWidth() >= 1.0f && r.GetHeight() >= 1.0f; }

// Applies what was asked of the plot before BeginPlot, now that its axes' scales are known:
// an axis whose scale changed starts afresh and is fitted, then links, a fit and limits.
void applyPlotRequests(Context& ctx) {
    PlotState& plot = *ctx.thisPlot.plot;
    PlotView& view = plot.view;
    for (int a = 0; a < 2; ++a) {
        const int axis = a == 0 ? kAxisX : kAxisY;
        if (plot.scales[a] != ctx.thisPlot.scales[a]) {
            plot.scales[a] = ctx.thisPlot.scales[a];
            view.setRange(axis, defaultRange(ctx.thisPlot.scales[a]));
            view.requestFit(axis);
        }
    }
    for (int a = 0; a < 2; ++a) {
        const LinkedRange* link = ctx.thisPlot.asked.links[a];
        if (link != nullptr && link->set) {
            view.setRange(a == 0 ? kAxisX : kAxisY,
                          Range{toAxis(ctx.thisPlot.scales[a], link->min),
                                toAxis(ctx.thisPlot.scales[a], link->max)});
        }
    }
    if (std::exchange(ctx.thisPlot.asked.fit, false)) {
        view.requestFit(kBothAxes);
    }
    for (int a = 0; a < 2; ++a) {
        if (std::exchange(ctx.thisPlot.asked.limitsSet[a], false)) {
            view.setRange(a == 0 ? kAxisX : kAxisY,
                          Range{toAxis(ctx.thisPlot.scales[a], ctx.thisPlot.asked.limits[a].min),
                                toAxis(ctx.thisPlot.scales[a], ctx.thisPlot.asked.limits[a].max)});
        }
    }
}

void lock(Context& ctx) {
    if (ctx.thisPlot.locked) {
        return;
    }
    ctx.thisPlot.locked = true;
    applyPlotRequests(ctx);
    handleInput(ctx);
    layOut(ctx);
    PlotState& plot = *ctx.thisPlot.plot;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    ctx.thisPlot.tracking =
        ctx.thisPlot.hovered && !ctx.thisPlot.asked.capturing && hasArea(ctx.thisPlot.plotArea) &&
        ctx.thisPlot.plotArea.Contains(mouse) && !plot.legendArea.Contains(mouse) &&
        (plot.gesture == PlotState::Gesture::None || plot.gesture == PlotState::Gesture::Marker);
    plot.tracking = ctx.thisPlot.tracking;
    plot.trackedX = xValue(ctx, ctx.thisPlot.lineView.x.toValue(mouse.x));
}

Item& itemFor(Context& ctx, const char* label) {
    const ImGuiID id = ImGui::GetID(label);
    for (Item& item : ctx.items) {
        if (item.id == id) {
            return item;
        }
    }
    Item& item = ctx.items.emplace_back();
    item.id = id;
    item.label.assign(label, ImGui::FindRenderedTextEnd(label));
    item.color = ctx.nextLine.colorSet
                     ? ctx.nextLine.color
                     : kPalette[static_cast<int>(ctx.items.size() - 1) % kPaletteSize];
    item.hidden = ctx.thisPlot.plot->view.isHidden(id);
    return item;
}

void drawGrid(const Context& ctx, ImDrawList* drawList) {
    const ImRect& area = ctx.thisPlot.plotArea;
    drawList->AddRectFilled(area.Min, area.Max, ImGui::GetColorU32(ImGuiCol_WindowBg));
    const ImU32 grid = ImGui::GetColorU32(ImGuiCol_Text, 0.20f);
    const ImU32 tickColor = ImGui::GetColorU32(ImGuiCol_Text, 0.60f);
    for (const Tick& tick : ctx.thisPlot.plot->xTicks.ticks) {
        const float x =
            IM_ROUND(static_cast<float>(ctx.thisPlot.lineView.x.toPixel(tick.position))) + 0.5f;
        drawList->AddLine(ImVec2(x, area.Min.y), ImVec2(x, area.Max.y), grid);
        drawList->AddLine(ImVec2(x, area.Max.y), ImVec2(x, area.Max.y + px(kTickLength)),
                          tickColor);
    }
    for (const Tick& tick : ctx.thisPlot.plot->yTicks.ticks) {
        const float y =
            IM_ROUND(static_cast<float>(ctx.thisPlot.lineView.y.toPixel(tick.position))) + 0.5f;
        drawList->AddLine(ImVec2(area.Min.x, y), ImVec2(area.Max.x, y), grid);
        drawList->AddLine(ImVec2(area.Min.x - px(kTickLength), y), ImVec2(area.Min.x, y),
                          tickColor);
    }
    drawList->AddRect(area.Min, area.Max, ImGui::GetColorU32(ImGuiCol_Border));
}

void drawLabels(const Context& ctx, ImDrawList* drawList) {
    const float fontSize = ImGui::GetFontSize();
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    const char* titleEnd = ImGui::FindRenderedTextEnd(ctx.thisPlot.title.c_str());
    if (titleEnd != ctx.thisPlot.title.c_str()) {
        const float width = ImGui::CalcTextSize(ctx.thisPlot.title.c_str(), titleEnd).x;
        const float x = std::max(ctx.thisPlot.frame.Min.x + px(kPadding),
                                 ctx.thisPlot.plotArea.GetCenter().x - width / 2);
        drawList->AddText(ImVec2(IM_ROUND(x), ctx.thisPlot.frame.Min.y + px(kPadding)), text,
                          ctx.thisPlot.title.c_str(), titleEnd);
    }
    const float labelTop = ctx.thisPlot.plotArea.Max.y + px(kTickLength) + px(kLabelGap);
    for (const Tick& tick : ctx.thisPlot.plot->xTicks.ticks) {
        const float center = static_cast<float>(ctx.thisPlot.lineView.x.toPixel(tick.position));
        const float x =
            std::clamp(center - tick.width / 2, ctx.thisPlot.frame.Min.x,
                       std::max(ctx.thisPlot.frame.Min.x, ctx.thisPlot.frame.Max.x - tick.width));
        drawList->AddText(ImVec2(IM_ROUND(x), labelTop), text, tick.label.c_str());
    }
    const float labelRight = ctx.thisPlot.plotArea.Min.x - px(kTickLength) - px(kLabelGap);
    for (const Tick& tick : ctx.thisPlot.plot->yTicks.ticks) {
        const float center = static_cast<float>(ctx.thisPlot.lineView.y.toPixel(tick.position));
        drawList->AddText(
            ImVec2(IM_ROUND(labelRight - tick.width), IM_ROUND(center - fontSize / 2)), text,
            tick.label.c_str());
    }
}

// The legend in the plot area's top-left corner; a click on an entry hides or shows its line.
void drawLegend(Context& ctx, ImDrawList* drawList) {
    PlotState& plot = *ctx.thisPlot.plot;
    plot.legend.clear();
    plot.legendArea = ImRect();
    const float fontSize = ImGui::GetFontSize();
    const float rowHeight = fontSize + px(2);
    const float swatch = fontSize - px(4);
    float width = 0;
    int rows = 0;
    for (const Item& item : ctx.items) {
        if (!item.label.empty()) {
            width = std::max(width, ImGui::CalcTextSize(item.label.c_str()).x);
            ++rows;
        }
    }
    if (rows == 0) {
        return;
    }
    const ImVec2 origin(ctx.thisPlot.plotArea.Min.x + px(kLegendInset),
                        ctx.thisPlot.plotArea.Min.y + px(kLegendInset));
    const ImVec2 size(px(kLegendPadding) * 2 + swatch + px(kLabelGap) + width,
                      px(kLegendPadding) * 2 + rowHeight * static_cast<float>(rows));
    plot.legendArea = ImRect(origin, ImVec2(origin.x + size.x, origin.y + size.y));
    drawList->PushClipRect(ctx.thisPlot.plotArea.Min, ctx.thisPlot.plotArea.Max, true);
    drawList->AddRectFilled(plot.legendArea.Min, plot.legendArea.Max,
                            ImGui::GetColorU32(ImGuiCol_PopupBg, 0.85f));
    drawList->AddRect(plot.legendArea.Min, plot.legendArea.Max,
                      ImGui::GetColorU32(ImGuiCol_Border));

    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool clicked = ctx.thisPlot.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    float y = origin.y + px(kLegendPadding);
    for (Item& item : ctx.items) {
        if (item.label.empty()) {
            continue;
        }
        const ImRect row(ImVec2(origin.x + px(1), y),
                         ImVec2(plot.legendArea.Max.x - px(1), y + rowHeight));
        plot.legend.push_back({item.id, row});
        const bool over = ctx.thisPlot.hovered && row.Contains(mouse);
        if (over && clicked) {
            plot.view.toggleHidden(item.id);
            item.hidden = !item.hidden;
        }
        if (over) {
            drawList->AddRectFilled(row.Min, row.Max, ImGui::GetColorU32(ImGuiCol_HeaderHovered));
        }
        const float swatchTop = y + (rowHeight - swatch) / 2;
        const ImVec2 swatchMin(origin.x + px(kLegendPadding), swatchTop);
        const ImVec4 color = ImGui::ColorConvertU32ToFloat4(item.color);
        const ImU32 shown =
            item.hidden ? ImGui::GetColorU32(ImVec4(color.x, color.y, color.z, 0.25f)) : item.color;
        drawList->AddRectFilled(swatchMin, ImVec2(swatchMin.x + swatch, swatchMin.y + swatch),
                                shown);
        drawList->AddText(ImVec2(swatchMin.x + swatch + px(kLabelGap), y + px(1)),
                          ImGui::GetColorU32(item.hidden ? ImGuiCol_TextDisabled : ImGuiCol_Text),
                          item.label.c_str());
        y += rowHeight;
    }
    drawList->PopClipRect();
}

// The values under the mouse, in the bottom-right corner of the plot area.
void drawMousePosition(const Context& ctx, ImDrawList* drawList) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    if (!ctx.thisPlot.hovered || !ctx.thisPlot.plotArea.Contains(mouse)) {
        return;
    }
    const std::string text = formatValue(ctx.thisPlot.formats[0].c_str(),
                                         xValue(ctx, ctx.thisPlot.lineView.x.toValue(mouse.x))) +
                             ", " +
                             formatValue(ctx.thisPlot.formats[1].c_str(),
                                         yValue(ctx, ctx.thisPlot.lineView.y.toValue(mouse.y)));
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    drawList->AddText(ImVec2(ctx.thisPlot.plotArea.Max.x - size.x - px(kLegendInset),
                             ctx.thisPlot.plotArea.Max.y - size.y - px(kLegendInset)),
                      ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
}

// The bands as filled stretches of the plot area, each with its label at its top.
void drawBands(const Context& ctx, ImDrawList* drawList) {
    const ImRect& area = ctx.thisPlot.plotArea;
    drawList->PushClipRect(area.Min, area.Max, true);
    // On a logarithmic axis an end that is not positive lies beyond the left edge.
    const auto edge = [&](double x) {
        const double position = xPosition(ctx, x);
        return ctx.thisPlot.lineView.x.toPixel(std::isnan(position) ? -HUGE_VAL : position);
    };
    for (const Band& band : ctx.bands) {
        const double a = edge(band.from);
        const double b = edge(band.to);
        const double left = std::fmax(std::fmin(a, b), area.Min.x - 1.0);
        const double right = std::fmin(std::fmax(a, b), area.Max.x + 1.0);
        if (!(left <= right)) {
            continue;  // wholly outside the plot area
        }
        const float x0 = static_cast<float>(left);
        const float x1 = std::max(static_cast<float>(right), x0 + px(1));
        drawList->AddRectFilled(ImVec2(x0, area.Min.y), ImVec2(x1, area.Max.y), band.color);
        if (!band.label.empty()) {
            // Centred over the part of the band in view.
            const float width = ImGui::CalcTextSize(band.label.c_str()).x;
            const float x = IM_ROUND(std::max(x0, (x0 + x1 - width) / 2));
            drawList->AddText(ImVec2(x, area.Min.y + px(2)),
                              ImGui::GetColorU32(ImGuiCol_Text, 0.75f), band.label.c_str());
        }
    }
    drawList->PopClipRect();
}

// The markers as labelled vertical lines across the plot area.
void drawMarkers(const Context& ctx, ImDrawList* drawList) {
    drawList->PushClipRect(ctx.thisPlot.plotArea.Min, ctx.thisPlot.plotArea.Max, true);
    for (const Marker& marker : ctx.markers) {
        const double pixel = ctx.thisPlot.lineView.x.toPixel(xPosition(ctx, *marker.x));
        if (!(pixel >= ctx.thisPlot.plotArea.Min.x - 1 &&
              pixel <= ctx.thisPlot.plotArea.Max.x + 1)) {
            continue;
        }
        // Two pixels wide on a pixel boundary: both pixels in the marker's full colour.
        const float x = IM_ROUND(static_cast<float>(pixel));
        drawList->AddLine(ImVec2(x, ctx.thisPlot.plotArea.Min.y),
                          ImVec2(x, ctx.thisPlot.plotArea.Max.y), marker.color, px(2));
        drawList->AddText(ImVec2(x + px(kLabelGap), ctx.thisPlot.plotArea.Min.y + px(2)),
                          marker.color, marker.label.c_str());
    }
    drawList->PopClipRect();
}

// The mouse tracker: a line at the mouse, the tracked points, and their values beside it.
void drawTracker(const Context& ctx, ImDrawList* drawList) {
    if (!ctx.thisPlot.tracking) {
        return;
    }
    const PlotState& plot = *ctx.thisPlot.plot;
    const float x = IM_ROUND(ImGui::GetIO().MousePos.x) + 0.5f;
    drawList->PushClipRect(ctx.thisPlot.plotArea.Min, ctx.thisPlot.plotArea.Max, true);
    drawList->AddLine(ImVec2(x, ctx.thisPlot.plotArea.Min.y),
                      ImVec2(x, ctx.thisPlot.plotArea.Max.y),
                      ImGui::GetColorU32(ImGuiCol_Text, 0.5f));
    for (const TrackedValue& value : plot.tracked) {
        const ImVec2 at(
            static_cast<float>(ctx.thisPlot.lineView.x.toPixel(xPosition(ctx, value.x))),
            static_cast<float>(ctx.thisPlot.lineView.y.toPixel(yPosition(ctx, value.y))));
        drawList->AddCircle(at, px(4), value.color, 0, px(1.5f));
    }
    drawList->PopClipRect();

    ImGui::BeginTooltip();
    ImGui::TextUnformatted(formatNumberAs(ctx.thisPlot.formats[0].c_str(), plot.trackedX).c_str());
    const float swatch = ImGui::GetFontSize() - px(4);
    for (const TrackedValue& value : plot.tracked) {
        ImGui::ColorButton("##swatch", ImGui::ColorConvertU32ToFloat4(value.color),
                           ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoDragDrop,
                           ImVec2(swatch, swatch));
        ImGui::SameLine();
        const std::string y = value.unit.empty()
                                  ? formatNumberAs(ctx.thisPlot.formats[1].c_str(), value.y)
                                  : formatNumber(value.y) + " " + value.unit;
        const std::string text = value.label + ": " + y + " (" +
                                 formatNumberAs(ctx.thisPlot.formats[0].c_str(), value.x) + ")";
        ImGui::TextUnformatted(text.c_str());
    }
    ImGui::EndTooltip();
}

// Adds the value of a visible line under the mouse to the tracker: found by binary search
// when the line's positions never decrease, otherwise the drawn point nearest the mouse.
void trackLine(Context& ctx, const Item& item, ImU32 color, const char* unit,
               const LineSource& source, LineCache* cache, const Polyline& drawn) {
    bool sorted = false;
    if (cache != nullptr) {
        if (!cache->orderKnown) {
            cache->nondecreasing = positionsNondecreasing(source);
            cache->orderKnown = true;
        }
        sorted = cache->nondecreasing;
    } else {
        sorted = positionsNondecreasing(source);  // the line was read in full to be drawn
    }
    TrackedValue value{item.label, unit != nullptr ? unit : "", color, 0, 0};
    if (sorted) {
        const int i = nearestPoint(source, xPosition(ctx, ctx.thisPlot.plot->trackedX));
        if (i < 0) {
            return;
        }
        value.x = xValue(ctx, source.x(i));
        value.y = yValue(ctx, source.y(i));
    } else {
        const int i = nearestDrawnPoint(drawn, ImGui::GetIO().MousePos);
        if (i < 0) {
            return;
        }
        const ImVec2 point = drawn.points[static_cast<std::size_t>(i)];
        value.x = xValue(ctx, ctx.thisPlot.lineView.x.toValue(point.x));
        value.y = yValue(ctx, ctx.thisPlot.lineView.y.toValue(point.y));
    }
    ctx.thisPlot.plot->tracked.push_back(std::move(value));
}

void drawBox(const Context& ctx, ImDrawList* drawList) {
    const PlotState& plot = *ctx.thisPlot.plot;
    if (plot.gesture != PlotState::Gesture::Box) {
        return;
    }
    const ImVec2 end =
        ImClamp(ImGui::GetIO().MousePos, ctx.thisPlot.plotArea.Min, ctx.thisPlot.plotArea.Max);
    const ImVec2 min(std::min(plot.boxStart.x, end.x), std::min(plot.boxStart.y, end.y));
    const ImVec2 max(std::max(plot.boxStart.x, end.x), std::max(plot.boxStart.y, end.y));
    drawList->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_Text, 0.10f));
    drawList->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Text, 0.60f));
}

// The points of `line` thinned to `maxPoints`: thinned afresh, unless its cache holds them
// thinned to the same number from the same points.
const Polyline& thinned(Context& ctx, PendingLine& line, std::size_t maxPoints) {
    const float left = ctx.thisPlot.lineView.clipLeft;
    const float right = ctx.thisPlot.lineView.clipRight;
    if (line.cache < 0) {
        thinLine(line.polyline, left, right, maxPoints);
        return line.polyline;
    }
    LineCache& cache = ctx.thisPlot.plot->lineCaches[static_cast<std::size_t>(line.cache)];
    if (!cache.thinned || cache.thinnedTo != maxPoints) {
        cache.thinnedPoints = cache.points;
        thinLine(cache.thinnedPoints, left, right, maxPoints);
        cache.thinned = true;
        cache.thinnedTo = maxPoints;
        cache.drawn.clear();
    }
    return cache.thinnedPoints;
}

// The kept state of the line with this label and occurrence, made to hold data `dataId` read
// from `source`: what it kept is let go when it was kept for other data.
int keptLine(PlotState& plot, ImGuiID label, int occurrence, std::uint64_t dataId,
             const LineSource& source, int logAxes) {
    auto found = std::find_if(
        plot.lineCaches.begin(), plot.lineCaches.end(),
        [&](const LineCache& c) { return c.label == label && c.occurrence == occurrence; });
    if (found == plot.lineCaches.end()) {
        found = plot.lineCaches.emplace(plot.lineCaches.end());
        found->label = label;
        found->occurrence = occurrence;
    }
    LineCache& cache = *found;
    cache.lastFrame = ImGui::GetFrameCount();
    if (cache.dataId != dataId || !(cache.source == source) || cache.logAxes != logAxes) {
        cache.dataId = dataId;
        cache.source = source;
        cache.logAxes = logAxes;
        cache.extentsKnown = false;
        cache.dataX = Extents();
        cache.dataY = Extents();
        cache.orderKnown = false;
        cache.decimated = false;
        cache.thinned = false;
        cache.drawn.clear();
    }
    return static_cast<int>(found - plot.lineCaches.begin());
}

// Lets go of the kept lines of plots that have not been drawn for a while, once a frame.
void forgetIdlePlots(Context& ctx) {
    const int frame = ImGui::GetFrameCount();
    if (ctx.sweptFrame == frame) {
        return;
    }
    ctx.sweptFrame = frame;
    for (auto& [id, plot] : ctx.plots) {
        if (!plot.lineCaches.empty() && frame - plot.lastFrame > kKeepLinesFrames) {
            std::vector<LineCache>().swap(plot.lineCaches);
        }
    }
}

// Draws this frame's lines with what is left of the vertex limit, thinning the largest
// lines first when they do not all fit.
void drawLines(Context& ctx, ImDrawList* drawList) {
    PlotState& plot = *ctx.thisPlot.plot;
    const int used = static_cast<int>(drawList->_VtxCurrentIdx);
    std::size_t budget = static_cast<std::size_t>(std::max(0, kPlotVertexLimit - used));
    const ImDrawListFlags flags = drawList->Flags;
    const float fringe = drawList->_FringeScale;

    std::vector<std::pair<std::size_t, std::size_t>> bySize;  // (vertices, line)
    std::size_t total = 0;
    for (std::size_t i = 0; i < ctx.thisPlot.lineCount; ++i) {
        PendingLine& line = ctx.lines[i];
        line.points = line.cache < 0
                          ? &line.polyline
                          : &plot.lineCaches[static_cast<std::size_t>(line.cache)].points;
        const std::size_t vertices = lineVertices(*line.points, flags, fringe, line.weight);
        bySize.emplace_back(vertices, i);
        total += vertices;
    }
    if (total > budget) {
        std::sort(bySize.begin(), bySize.end());
        std::size_t left = bySize.size();
        for (const auto& [vertices, i] : bySize) {
            const std::size_t share = budget / left--;
            PendingLine& line = ctx.lines[i];
            if (vertices > share) {
                const auto perPoint =
                    static_cast<std::size_t>(verticesPerPoint(flags, fringe, line.weight));
                line.points = &thinned(ctx, line, share / perPoint);
            }
            budget -= std::min(budget, lineVertices(*line.points, flags, fringe, line.weight));
        }
    }

    int points = 0;
    drawList->PushClipRect(ctx.thisPlot.plotArea.Min, ctx.thisPlot.plotArea.Max, true);
    for (std::size_t i = 0; i < ctx.thisPlot.lineCount; ++i) {
        const PendingLine& line = ctx.lines[i];
        const Polyline& polyline = *line.points;
        // A kept line drawn last time from the same points in the same looks is copied.
        LineCache* cache =
            line.cache < 0 ? nullptr : &plot.lineCaches[static_cast<std::size_t>(line.cache)];
        const bool fromThinned = cache != nullptr && line.points == &cache->thinnedPoints;
        if (cache != nullptr && cache->drawnThinned == fromThinned &&
            cache->drawn.matches(*drawList, line.color, line.weight)) {
            cache->drawn.replay(*drawList);
            points += cache->drawn.points();
            continue;
        }
        if (cache != nullptr) {
            cache->drawn.begin(*drawList, line.color, line.weight);
            cache->drawnThinned = fromThinned;
        }
        int linePoints = 0;
        for (std::size_t s = 0; s < polyline.segmentEnds.size(); ++s) {
            const int begin = polyline.segmentBegin(s);
            const int count = polyline.segmentEnds[s] - begin;
            if (count >= 2) {
                drawPolyline(*drawList, polyline.points.data() + begin, count, line.color,
                             line.weight);
                linePoints += count;
            }
        }
        if (cache != nullptr) {
            cache->drawn.end(*drawList, linePoints);
        }
        points += linePoints;
    }
    drawList->PopClipRect();
    plot.linePointsDrawn = points;
}

// The lines drawn as dots, under the other lines, in at most half the vertices left.
void drawDots(Context& ctx, ImDrawList* drawList) {
    if (ctx.thisPlot.dotCount == 0) {
        return;
    }
    const int used = static_cast<int>(drawList->_VtxCurrentIdx);
    const std::size_t budget =
        static_cast<std::size_t>(std::max(0, kPlotVertexLimit - used)) / 2 / ctx.thisPlot.dotCount;
    drawList->PushClipRect(ctx.thisPlot.plotArea.Min, ctx.thisPlot.plotArea.Max, true);
    for (std::size_t i = 0; i < ctx.thisPlot.dotCount; ++i) {
        const DotLine& dots = ctx.dots[i];
        drawMarkerPoints(*drawList, dots.points, dots.color, dots.radius, budget);
    }
    drawList->PopClipRect();
}

}  // namespace

Context* CreateContext() {
    auto* context = new Context();
    if (currentContext == nullptr) {
        currentContext = context;
    }
    return context;
}

void DestroyContext(Context* context) {
    if (context == nullptr) {
        context = currentContext;
    }
    if (context == currentContext) {
        currentContext = nullptr;
    }
    delete context;
}

Context* GetCurrentContext() { return currentContext; }

void SetContentScale(float scale) {
    contentScale = std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

float GetContentScale() { return contentScale; }

void ForgetPlot(ImGuiID id) {
    Context& ctx = current();
    const auto found = ctx.plots.find(id);
    if (found == ctx.plots.end()) {
        return;
    }
    // The child window stays known to the GUI, which keeps no more than a window's bare
    // record; its vertex buffers go now rather than after the GUI's minute of idleness.
    if (ImGuiWindow* window = found->second.window; window != nullptr && !window->MemoryCompacted) {
        ImGui::GcCompactTransientWindowBuffers(window);
    }
    ctx.plots.erase(found);
}

const PlotState* FindPlot(ImGuiID id) {
    const Context& ctx = current();
    const auto found = ctx.plots.find(id);
    return found == ctx.plots.end() ? nullptr : &found->second;
}

namespace {

// Drops what was asked of a plot that is not begun.
void dropNextPlotRequests(Context& ctx) {
    const PlotRequests dropped = std::exchange(ctx.nextPlot, {});
    if (dropped.capturing && dropped.capture.done) {
        dropped.capture.done("график не виден на экране");
    }
}

// A line's points as the axes place them: the caller's data itself when both axes are linear;
// otherwise copies of both coordinates in the data's ring order, with the logarithms of the
// values of a logarithmic axis, made when first read.
class AxisLine {
public:
    AxisLine(Context& ctx, const LineSource& data, int logAxes)
        : ctx_(ctx), data_(data), logAxes_(logAxes) {}

    const LineSource& positions() {
        if (logAxes_ == kNoAxis) {
            return data_;
        }
        if (!made_) {
            const auto n = static_cast<std::size_t>(data_.count);
            ctx_.axisXs.resize(n);
            ctx_.axisYs.resize(n);
            const Scale xScale = (logAxes_ & kAxisX) != 0 ? Scale::Log10 : Scale::Linear;
            const Scale yScale = (logAxes_ & kAxisY) != 0 ? Scale::Log10 : Scale::Linear;
            const auto at = [this](const float* base, std::size_t e) {
                return *reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) +
                                                       static_cast<std::ptrdiff_t>(e) *
                                                           data_.stride);
            };
            for (std::size_t e = 0; e < n; ++e) {
                ctx_.axisXs[e] = static_cast<float>(toAxis(xScale, at(data_.xs, e)));
                ctx_.axisYs[e] = static_cast<float>(toAxis(yScale, at(data_.ys, e)));
            }
            positions_ = LineSource{ctx_.axisXs.data(), ctx_.axisYs.data(), data_.count,
                                    data_.offset, static_cast<int>(sizeof(float))};
            made_ = true;
        }
        return positions_;
    }

private:
    Context& ctx_;
    const LineSource& data_;
    const int logAxes_;
    bool made_ = false;
    LineSource positions_;
};

}  // namespace

bool BeginPlot(const char* title, const ImVec2& size) {
    Context& ctx = current();
    IM_ASSERT(!ctx.inPlot && "BeginPlot without EndPlot");
    if (ImGui::GetCurrentWindow()->SkipItems) {
        dropNextPlotRequests(ctx);
        return false;
    }
    forgetIdlePlots(ctx);
    const ImGuiID id = ImGui::GetID(title);
    const ImVec2 frameSize = ImGui::CalcItemSize(size, px(kDefaultWidth), px(kDefaultHeight));
    if (!ImGui::IsRectVisible(frameSize)) {
        ImGui::Dummy(frameSize);
        dropNextPlotRequests(ctx);
        return false;
    }
    if (!ImGui::BeginChild(id, frameSize, false,
                           ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        ImGui::EndChild();
        dropNextPlotRequests(ctx);
        return false;
    }
    ctx.inPlot = true;
    // The plot takes what the calls before it asked, and applies it when its scales are known
    // (applyPlotRequests).
    ctx.thisPlot = ThisPlot{.plot = &ctx.plots[id],
                            .title = title,
                            .frame = ImGui::GetCurrentWindow()->Rect(),
                            .asked = std::exchange(ctx.nextPlot, {})};
    ctx.nextLine = {};
    ctx.thisPlot.plot->window = ImGui::GetCurrentWindow();
    ctx.markers.clear();
    ctx.bands.clear();
    ctx.items.clear();
    ctx.thisPlot.plot->tracking = false;
    ctx.thisPlot.plot->tracked.clear();
    ctx.thisPlot.plot->linesDecimated = 0;
    ctx.thisPlot.plot->linesMeasured = 0;
    return true;
}

void SetupAxisFormat(Axis axis, const char* format) {
    Context& ctx = current();
    IM_ASSERT(ctx.inPlot && !ctx.thisPlot.locked &&
              "SetupAxisFormat belongs before the plot's lines");
    ctx.thisPlot.formats[axis == Axis::X1 ? 0 : 1] =
        isValueFormat(format) || isDateFormat(format) ? format : "%g";
}

void SetupAxisScale(Axis axis, Scale scale) {
    Context& ctx = current();
    IM_ASSERT(ctx.inPlot && !ctx.thisPlot.locked &&
              "SetupAxisScale belongs before the plot's lines");
    ctx.thisPlot.scales[axis == Axis::X1 ? 0 : 1] = scale;
}

void SetAxes(Axis x, Axis y) {
    IM_ASSERT(current().inPlot);
    IM_ASSERT(x == Axis::X1 && y == Axis::Y1 && "a plot has one x and one y axis");
    (void)x;
    (void)y;
}

void SetNextLineStyle(const ImVec4& color, float weight) {
    Context& ctx = current();
    const auto unit = [](float c) { return std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f); };
    ctx.nextLine.colorSet = true;
    ctx.nextLine.color = ImGui::ColorConvertFloat4ToU32(
        ImVec4(unit(color.x), unit(color.y), unit(color.z), unit(color.w)));
    ctx.nextLine.weight = weight;
}

void SetNextLineDataId(std::uint64_t id) { current().nextLine.dataId = id; }

void SetNextLineUnit(const char* unit) { current().nextLine.unit = unit; }

void SetNextAxisLink(Axis axis, LinkedRange* link) {
    current().nextPlot.links[axis == Axis::X1 ? 0 : 1] = link;
}

void SetNextAxisLimits(Axis axis, double min, double max) {
    Context& ctx = current();
    const int a = axis == Axis::X1 ? 0 : 1;
    ctx.nextPlot.limitsSet[a] = true;
    ctx.nextPlot.limits[a] = Range{min, max};
}

void SetNextAxesToFit() { current().nextPlot.fit = true; }

void SetupMarker(const char* label, double* x, const ImVec4& color) {
    Context& ctx = current();
    IM_ASSERT(ctx.inPlot && !ctx.thisPlot.locked && "SetupMarker belongs before the plot's lines");
    if (x == nullptr || !std::isfinite(*x)) {
        return;
    }
    ctx.markers.push_back({label, x, ImGui::ColorConvertFloat4ToU32(color)});
}

void SetupBand(double from, double to, const ImVec4& color, const char* label) {
    Context& ctx = current();
    IM_ASSERT(ctx.inPlot && !ctx.thisPlot.locked && "SetupBand belongs before the plot's lines");
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return;
    }
    ctx.bands.push_back(
        {from, to, ImGui::ColorConvertFloat4ToU32(color), label == nullptr ? "" : label});
}

bool IsLineHidden(const char* label) {
    Context& ctx = current();
    IM_ASSERT(ctx.inPlot && "IsLineHidden outside BeginPlot/EndPlot");
    return ctx.thisPlot.plot->view.isHidden(ImGui::GetID(label));
}

void PlotLine(const char* label, const float* xs, const float* ys, int count, int flags, int offset,
              int stride) {
    Context& ctx = current();
    IM_ASSERT(ctx.inPlot && "PlotLine outside BeginPlot/EndPlot");
    lock(ctx);
    PlotState& plot = *ctx.thisPlot.plot;
    Item& item = itemFor(ctx, label);
    const int occurrence = item.lines++;
    const ImU32 color = ctx.nextLine.colorSet ? ctx.nextLine.color : item.color;
    const float weight = (ctx.nextLine.weight >= 0.0f ? ctx.nextLine.weight : 1.0f) * contentScale;
    const std::uint64_t dataId = ctx.nextLine.dataId;
    const char* unit = ctx.nextLine.unit;
    ctx.nextLine = {};
    if (count <= 0 || xs == nullptr || ys == nullptr) {
        return;
    }
    const LineSource data{xs, ys, count, offset, stride};
    const int logAxes = (ctx.thisPlot.scales[0] == Scale::Log10 ? kAxisX : kNoAxis) |
                        (ctx.thisPlot.scales[1] == Scale::Log10 ? kAxisY : kNoAxis);
    AxisLine line(ctx, data, logAxes);
    // A hidden line keeps what it kept, for when it is shown again.
    const int kept = dataId == 0 ? -1 : keptLine(plot, item.id, occurrence, dataId, data, logAxes);
    if (item.hidden) {
        return;
    }
    if (plot.view.pendingFit() != kNoAxis) {
        if (kept < 0) {
            includeLine(line.positions(), ctx.thisPlot.fitX, ctx.thisPlot.fitY);
            ++plot.linesMeasured;
        } else {
            LineCache& cache = plot.lineCaches[static_cast<std::size_t>(kept)];
            if (!cache.extentsKnown) {
                includeLine(line.positions(), cache.dataX, cache.dataY);
                cache.extentsKnown = true;
                ++plot.linesMeasured;
            }
            ctx.thisPlot.fitX.include(cache.dataX);
            ctx.thisPlot.fitY.include(cache.dataY);
        }
    }
    if (!hasArea(ctx.thisPlot.plotArea)) {
        return;
    }
    if ((flags & LineFlags_Markers) != 0) {
        if (ctx.thisPlot.dotCount == ctx.dots.size()) {
            ctx.dots.emplace_back();
        }
        DotLine& dots = ctx.dots[ctx.thisPlot.dotCount++];
        dots.points.clear();
        dots.color = color;
        dots.radius = 1.5f * weight;
        markerPoints(line.positions(), ctx.thisPlot.lineView, dots.radius, dots.points);
        return;
    }
    if (ctx.thisPlot.lineCount == ctx.lines.size()) {
        ctx.lines.emplace_back();
    }
    PendingLine& pending = ctx.lines[ctx.thisPlot.lineCount++];
    pending.cache = kept;
    pending.color = color;
    pending.weight = weight;
    if (kept < 0) {
        pending.polyline.clear();
        decimateLine(line.positions(), ctx.thisPlot.lineView, pending.polyline);
        ++plot.linesDecimated;
        if (ctx.thisPlot.tracking) {
            trackLine(ctx, item, color, unit, line.positions(), nullptr, pending.polyline);
        }
        return;
    }
    LineCache& cache = plot.lineCaches[static_cast<std::size_t>(kept)];
    if (!cache.decimated || !(cache.view == ctx.thisPlot.lineView)) {
        cache.points.clear();
        decimateLine(line.positions(), ctx.thisPlot.lineView, cache.points);
        cache.view = ctx.thisPlot.lineView;
        cache.decimated = true;
        cache.thinned = false;
        cache.drawn.clear();
        ++plot.linesDecimated;
    }
    if (ctx.thisPlot.tracking) {
        trackLine(ctx, item, color, unit, line.positions(), &cache, cache.points);
    }
}

void EndPlot() {
    Context& ctx = current();
    IM_ASSERT(ctx.inPlot && "EndPlot without BeginPlot");
    lock(ctx);
    PlotState& plot = *ctx.thisPlot.plot;
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // Everything but the lines goes into the upper channel first, so that the lines know
    // how many vertices are left for them.
    drawList->ChannelsSplit(2);
    drawList->ChannelsSetCurrent(1);
    drawLabels(ctx, drawList);
    if (hasArea(ctx.thisPlot.plotArea)) {
        drawMarkers(ctx, drawList);
        drawLegend(ctx, drawList);
        drawMousePosition(ctx, drawList);
        drawBox(ctx, drawList);
        drawTracker(ctx, drawList);
    }
    drawList->ChannelsSetCurrent(0);
    drawList->AddRectFilled(ctx.thisPlot.frame.Min, ctx.thisPlot.frame.Max,
                            ImGui::GetColorU32(ImGuiCol_FrameBg), ImGui::GetStyle().FrameRounding);
    if (hasArea(ctx.thisPlot.plotArea)) {
        drawGrid(ctx, drawList);
        drawBands(ctx, drawList);
        drawDots(ctx, drawList);
        drawLines(ctx, drawList);
    }
    drawList->ChannelsMerge();
    // Lines not given in this frame are gone, and so is what they kept.
    const int frame = ImGui::GetFrameCount();
    std::erase_if(plot.lineCaches, [frame](const LineCache& c) { return c.lastFrame != frame; });

    if (plot.view.pendingFit() != kNoAxis) {
        plot.view.fit(ctx.thisPlot.fitX, ctx.thisPlot.fitY);
    }
    for (int a = 0; a < 2; ++a) {
        if (LinkedRange* link = ctx.thisPlot.asked.links[a]) {
            const Range& r = a == 0 ? plot.view.x() : plot.view.y();
            *link = {fromAxis(ctx.thisPlot.scales[a], r.min),
                     fromAxis(ctx.thisPlot.scales[a], r.max), true};
        }
    }
    if (ctx.thisPlot.asked.capturing) {
        // The part of the plot on the screen: a plot scrolled partly out of view is taken
        // without what covers the rest.
        ImRect shown = ctx.thisPlot.frame;
        shown.ClipWithFull(ImGui::GetCurrentWindow()->ClipRect);
        ctx.thisPlot.asked.capture.min = shown.Min;
        ctx.thisPlot.asked.capture.max = shown.Max;
        ctx.captures.push_back(std::move(ctx.thisPlot.asked.capture));
        ctx.thisPlot.asked.capturing = false;
    }
    plot.laidOut = true;
    plot.frame = ctx.thisPlot.frame;
    plot.plotArea = ctx.thisPlot.plotArea;
    plot.xAxisArea = ctx.thisPlot.xAxisArea;
    plot.yAxisArea = ctx.thisPlot.yAxisArea;
    plot.lastFrame = ImGui::GetFrameCount();
    plot.vertices = static_cast<int>(drawList->_VtxCurrentIdx);

    ImGui::EndChild();
    ctx.inPlot = false;
    ctx.thisPlot.locked = false;
    ctx.ended = ctx.thisPlot.plot;
    ctx.thisPlot.plot = nullptr;
}

bool IsPlotMenuRequested(double* x) {
    const Context& ctx = current();
    if (ctx.ended == nullptr || ctx.ended->menuFrame != ImGui::GetFrameCount()) {
        return false;
    }
    if (x != nullptr) {
        *x = ctx.ended->menuX;
    }
    return true;
}

void CaptureNextPlot(const std::string& path, std::function<void(const std::string&)> done) {
    Context& ctx = current();
    ctx.nextPlot.capturing = true;
    ctx.nextPlot.capture = PlotCapture{ImVec2(), ImVec2(), path, std::move(done)};
}

std::vector<PlotCapture> TakeCaptures() { return std::exchange(current().captures, {}); }

}  // namespace trelvo::plot
