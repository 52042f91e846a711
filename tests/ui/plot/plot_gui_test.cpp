// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "series_point.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "ui/plot/line.h"
#include "ui/plot/plot.h"
#include "ui/plot/plot_internal.h"
#include "ui/plot/polyline_draw.h"

namespace trelvo::plot {
namespace {

using samples::kInf;
using samples::kNaN;
using samples::SeriesPoint;

struct Line {
    std::string label;
    std::vector<SeriesPoint> points;
    ImVec4 color{1, 0, 0, 2};
    int offset = 0;
    std::uint64_t dataId = 0;  // given to the plot when not 0
};

std::vector<SeriesPoint> wave(int n, float xScale, float amplitude) {
    std::vector<SeriesPoint> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        points[static_cast<std::size_t>(i)] = {amplitude * std::sin(static_cast<float>(i) * 0.01f),
                                               static_cast<float>(i) * xScale};
    }
    return points;
}

ImVec2 center(const ImRect& r) { return r.GetCenter(); }

// A frame's drawing inside a full-display window, as the main panel is.
std::function<void()> hosted(std::function<void()> body) {
    return [body] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Host", nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
        body();
        ImGui::End();
    };
}

// Draws a plot as the graph panel does and returns its identity. With `dataIds` false the
// lines' data ids are not given.
ImGuiID drawPlot(const char* title, const std::vector<Line>& lines, bool* begun = nullptr,
                 bool dataIds = true) {
    const ImGuiID id = ImGui::GetID(title);
    const bool shown = BeginPlot(title, ImVec2(-1, 0));
    if (begun != nullptr) {
        *begun = shown;
    }
    if (shown) {
        SetupAxisFormat(Axis::X1, "%g мс");
        SetupAxisFormat(Axis::Y1, "%g м/c^2");
        SetAxes(Axis::X1, Axis::Y1);
        for (const Line& line : lines) {
            SetNextLineStyle(line.color, 2.0f);
            if (dataIds && line.dataId != 0) {
                SetNextLineDataId(line.dataId);
            }
            const SeriesPoint* p = line.points.empty() ? nullptr : line.points.data();
            PlotLine(line.label.c_str(), p != nullptr ? &p->position : nullptr,
                     p != nullptr ? &p->value : nullptr, static_cast<int>(line.points.size()), 0,
                     line.offset, sizeof(SeriesPoint));
        }
        EndPlot();
    }
    return id;
}

class PlotGui : public ::testing::Test {
protected:
    // One frame with `body` in the host window.
    void frame(const std::function<void()>& body) { gui.frame(hosted(body)); }

    const PlotState& state(ImGuiID id) {
        const PlotState* found = FindPlot(id);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    test::GuiHarness gui;
};

TEST_F(PlotGui, FitsAllFiniteDataWhenItFirstAppearsAndShowsZeroToOneWhenEmpty) {
    std::vector<SeriesPoint> points = wave(100, 10.0f, 2.0f);  // x 0..990, y within ±2
    points[10].value = kNaN;
    points[20].value = -kInf;  // a silent sound sample
    points[30].position = kInf;
    points[40] = {1e30f, kNaN};
    const std::vector<Line> lines = {{"Шум", points}};
    const std::vector<Line> empty = {{"Ничего", {}}};
    ImGuiID id = 0;
    ImGuiID emptyId = 0;
    const auto draw = [&] {
        id = drawPlot("Звук", lines);
        emptyId = drawPlot("Пусто", empty);
    };
    frame(draw);
    frame(draw);

    Extents x;
    Extents y;
    for (const SeriesPoint& p : points) {
        if (std::isfinite(p.position) && std::isfinite(p.value)) {
            x.include(p.position);
            y.include(p.value);
        }
    }
    EXPECT_EQ(state(id).view.x(), (Range{0.0, 990.0}));
    EXPECT_EQ(state(id).view.y(), y.fitted());
    EXPECT_LT(state(id).view.y().size(), 4.0);
    EXPECT_EQ(state(emptyId).view.x(), (Range{0.0, 1.0}));
    EXPECT_EQ(state(emptyId).view.y(), (Range{0.0, 1.0}));
    EXPECT_EQ(state(emptyId).legend.size(), 1u);  // the empty line is still listed
}

TEST_F(PlotGui, DragPansAndDoubleClickFitsAgain) {
    const std::vector<Line> lines = {{"Ускорение X", wave(1000, 1.0f, 1.0f)}};
    ImGuiID id = 0;
    const auto draw = hosted([&] { id = drawPlot("Акселерация", lines); });
    gui.frame(draw);
    gui.frame(draw);
    const Range fittedX = state(id).view.x();
    const Range fittedY = state(id).view.y();
    const ImRect area = state(id).plotArea;
    const double unitsPerPixel = fittedX.size() / area.GetWidth();

    gui.drag(center(area), ImVec2(center(area).x + 100, center(area).y - 40), draw);
    EXPECT_NEAR(state(id).view.x().min, fittedX.min - 100 * unitsPerPixel, 1e-6 * fittedX.size());
    EXPECT_LT(state(id).view.y().min, fittedY.min);  // content up: lower values come in

    gui.doubleClick(center(area), draw);
    gui.frame(draw);
    EXPECT_EQ(state(id).view.x(), fittedX);
    EXPECT_EQ(state(id).view.y(), fittedY);

    // Dragging an axis pans it alone, and a double click on it fits it alone.
    gui.drag(center(state(id).yAxisArea), ImVec2(center(area).x + 300, center(area).y + 30), draw);
    EXPECT_EQ(state(id).view.x(), fittedX);
    EXPECT_GT(state(id).view.y().min, fittedY.min);
    gui.drag(center(area), ImVec2(center(area).x - 50, center(area).y - 50), draw);
    gui.doubleClick(center(state(id).xAxisArea), draw);
    gui.frame(draw);
    EXPECT_EQ(state(id).view.x(), fittedX);
    EXPECT_NE(state(id).view.y(), fittedY);
}

TEST_F(PlotGui, WheelZoomsAboutTheCursorWithoutScrollingTheWindow) {
    const std::vector<Line> lines = {{"Наклон по оси X", wave(1000, 1.0f, 1.0f)}};
    ImGuiID id = 0;
    const auto draw = hosted([&] {
        id = drawPlot("Наклон", lines);
        ImGui::Dummy(ImVec2(10, 3000));  // the window can scroll
    });
    for (int i = 0; i < 3; ++i) {
        gui.frame(draw);  // fitted, and the window's scroll bar in place
    }
    const PlotView fitted = state(id).view;
    const ImRect area = state(id).plotArea;
    // On whole pixels, as ImGui rounds the mouse position down.
    const ImVec2 at = ImFloor(
        ImVec2(area.Min.x + area.GetWidth() * 0.25f, area.Min.y + area.GetHeight() * 0.75f));
    const double xUnder = AxisMap{fitted.x(), area.Min.x, area.Max.x}.toValue(at.x);

    gui.mouseMove(at);
    gui.frame(draw);
    gui.mouseWheel(1.0f);
    gui.frame(draw);
    EXPECT_NEAR(state(id).view.x().size(), fitted.x().size() * 0.8, 1e-9);
    EXPECT_NEAR(state(id).view.y().size(), fitted.y().size() * 0.8, 1e-9);
    EXPECT_NEAR((AxisMap{state(id).view.x(), area.Min.x, area.Max.x}.toValue(at.x)), xUnder, 1e-6);
    EXPECT_EQ(ImGui::FindWindowByName("Host")->Scroll.y, 0.0f);

    // Over the x axis only x zooms, over the y axis only y.
    const PlotView before = state(id).view;
    gui.mouseMove(center(state(id).xAxisArea));
    gui.frame(draw);
    gui.mouseWheel(-1.0f);
    gui.frame(draw);
    EXPECT_NEAR(state(id).view.x().size(), before.x().size() * 1.25, 1e-9);
    EXPECT_EQ(state(id).view.y(), before.y());
    gui.mouseMove(center(state(id).yAxisArea));
    gui.frame(draw);
    gui.mouseWheel(2.0f);
    gui.frame(draw);
    EXPECT_NEAR(state(id).view.x().size(), before.x().size() * 1.25, 1e-9);
    EXPECT_NEAR(state(id).view.y().size(), before.y().size() * 0.64, 1e-9);
    EXPECT_EQ(ImGui::FindWindowByName("Host")->Scroll.y, 0.0f);
}

TEST_F(PlotGui, RightDragZoomsToTheBox) {
    const std::vector<Line> lines = {{"Угловое ускорение по оси X", wave(1000, 1.0f, 1.0f)}};
    ImGuiID id = 0;
    const auto draw = hosted([&] { id = drawPlot("Угловые ускорения", lines); });
    gui.frame(draw);
    gui.frame(draw);
    const ImRect area = state(id).plotArea;
    const AxisMap x{state(id).view.x(), area.Min.x, area.Max.x};
    const AxisMap y{state(id).view.y(), area.Max.y, area.Min.y};
    const ImVec2 a(area.Min.x + 100, area.Min.y + 20);
    const ImVec2 b(area.Min.x + 400, area.Min.y + 120);
    gui.drag(a, b, draw, ImGuiMouseButton_Right);
    EXPECT_NEAR(state(id).view.x().min, x.toValue(a.x), 1e-9);
    EXPECT_NEAR(state(id).view.x().max, x.toValue(b.x), 1e-9);
    EXPECT_NEAR(state(id).view.y().min, y.toValue(b.y), 1e-9);
    EXPECT_NEAR(state(id).view.y().max, y.toValue(a.y), 1e-9);
}

TEST_F(PlotGui, LegendClickHidesAndShowsALine) {
    std::vector<Line> lines = {{"Ускорение X", wave(1000, 1.0f, 1.0f), {1, 0, 0, 2}},
                               {"Ускорение Z", wave(1000, 1.0f, 50.0f), {0, 1, 0, 2}}};
    ImGuiID id = 0;
    const auto draw = hosted([&] { id = drawPlot("Акселерация", lines); });
    gui.frame(draw);
    gui.frame(draw);
    ASSERT_EQ(state(id).legend.size(), 2u);
    const int bothDrawn = state(id).linePointsDrawn;
    const LegendEntry second = state(id).legend[1];
    EXPECT_NEAR(state(id).view.y().max, 50.0, 0.5);

    gui.click(center(second.rect), draw);
    EXPECT_TRUE(state(id).view.isHidden(second.line));
    EXPECT_FALSE(state(id).view.isHidden(state(id).legend[0].line));
    EXPECT_LT(state(id).linePointsDrawn, bothDrawn);
    EXPECT_GT(state(id).linePointsDrawn, 0);
    EXPECT_EQ(state(id).legend.size(), 2u);  // still listed

    // The click did not pan, and a fit leaves the hidden line out.
    gui.doubleClick(center(state(id).plotArea), draw);
    gui.frame(draw);
    EXPECT_NEAR(state(id).view.y().max, 1.0, 0.01);

    gui.click(center(second.rect), draw);
    EXPECT_FALSE(state(id).view.isHidden(second.line));
    EXPECT_EQ(state(id).linePointsDrawn, bothDrawn);
}

TEST_F(PlotGui, KeepsEachPlotsViewUnderItsIdentityFromFrameToFrame) {
    const std::vector<Line> first = {{"Шум", wave(500, 1.0f, 1.0f)}};
    const std::vector<Line> second = {{"Шум", wave(500, 2.0f, 3.0f)}};
    ImGuiID ids[2] = {};
    bool show = true;
    const auto draw = hosted([&] {
        if (!show) {
            return;
        }
        for (int i = 0; i < 2; ++i) {
            ImGui::PushID(i);
            ids[i] = drawPlot("Звук", i == 0 ? first : second);
            ImGui::PopID();
        }
    });
    gui.frame(draw);
    gui.frame(draw);
    ASSERT_NE(ids[0], ids[1]);
    EXPECT_EQ(state(ids[0]).view.x(), (Range{0.0, 499.0}));
    EXPECT_EQ(state(ids[1]).view.x(), (Range{0.0, 998.0}));

    gui.drag(center(state(ids[0]).plotArea),
             ImVec2(center(state(ids[0]).plotArea).x - 200, center(state(ids[0]).plotArea).y),
             draw);
    const PlotView panned = state(ids[0]).view;
    EXPECT_GT(panned.x().min, 0.0);
    EXPECT_EQ(state(ids[1]).view.x(), (Range{0.0, 998.0}));

    show = false;
    for (int i = 0; i < 10; ++i) {
        gui.frame(draw);
    }
    show = true;
    gui.frame(draw);
    EXPECT_EQ(state(ids[0]).view.x(), panned.x());
    EXPECT_EQ(state(ids[0]).view.y(), panned.y());
    EXPECT_EQ(state(ids[1]).view.x(), (Range{0.0, 998.0}));
}

TEST_F(PlotGui, SkipsAPlotScrolledOutOfView) {
    const std::vector<Line> lines = {{"Шум", wave(1000, 1.0f, 1.0f)}};
    bool begun = true;
    float scroll = 0;
    const auto draw = hosted([&] {
        ImGui::SetScrollY(scroll);
        ImGui::Dummy(ImVec2(10, 2000));
        drawPlot("Звук", lines, &begun);
        ImGui::Dummy(ImVec2(10, 2000));
    });
    gui.frame(draw);
    gui.frame(draw);
    EXPECT_FALSE(begun);
    scroll = 1900;
    gui.frame(draw);
    gui.frame(draw);
    EXPECT_TRUE(begun);
}

TEST_F(PlotGui, DrawsLinesInTheirStyleIntoTheirOwnWindow) {
    const std::vector<Line> lines = {
        {"Ускорение X", wave(1000, 1.0f, 1.0f), {1.0f, 0.0f, 0.0f, 2.0f}},
        {"Ускорение Y", wave(1000, 1.0f, 0.5f), {0.0f, 0.0f, 1.0f, 2.0f}}};
    ImGuiID id = 0;
    frame([&] { id = drawPlot("Акселерация", lines); });
    frame([&] { id = drawPlot("Акселерация", lines); });

    const ImDrawList* host = ImGui::FindWindowByName("Host")->DrawList;
    const ImDrawList* plotList = nullptr;
    for (int i = 0; i < gui.drawData()->CmdListsCount; ++i) {
        const ImDrawList* list = gui.drawData()->CmdLists[i];
        if (list->VtxBuffer.Size == state(id).vertices) {
            plotList = list;
        }
    }
    ASSERT_NE(plotList, nullptr);
    ASSERT_NE(plotList, host);
    EXPECT_LT(host->VtxBuffer.Size, 100);

    // An alpha of 2 is clamped to opaque: the lines' vertices are pure red and pure blue.
    int red = 0;
    int blue = 0;
    for (const ImDrawVert& v : plotList->VtxBuffer) {
        red += v.col == IM_COL32(255, 0, 0, 255) ? 1 : 0;
        blue += v.col == IM_COL32(0, 0, 255, 255) ? 1 : 0;
    }
    EXPECT_GT(red, 1000);
    EXPECT_GT(blue, 1000);
}

TEST_F(PlotGui, AMarkerLineDrawsEveryPointAsADotThoughTheyShareAColumn) {
    // 200 rides of one visit at one date, and a visit a year later: every dot is drawn, none
    // merged with its column's extremes, and the fit holds them all.
    std::vector<float> xs(200, 100.0f);
    std::vector<float> ys(200);
    for (std::size_t i = 0; i < ys.size(); ++i) ys[i] = static_cast<float>(i);
    xs.push_back(465.0f);
    ys.push_back(500.0f);
    ImGuiID id = 0;
    const auto draw = [&] {
        id = ImGui::GetID("Визиты");
        if (BeginPlot("Визиты")) {
            SetupAxisFormat(Axis::X1, kDateFormat);
            SetNextLineStyle(ImVec4(1, 0, 0, 1), 2.0f);
            PlotLine("Поездки", xs.data(), ys.data(), static_cast<int>(xs.size()),
                     LineFlags_Markers);
            EndPlot();
        }
    };
    frame(draw);
    frame(draw);
    EXPECT_LE(state(id).view.y().min, 0.0);
    EXPECT_GE(state(id).view.y().max, 500.0);
    int red = 0;
    for (int i = 0; i < gui.drawData()->CmdListsCount; ++i) {
        for (const ImDrawVert& v : gui.drawData()->CmdLists[i]->VtxBuffer) {
            red += v.col == IM_COL32(255, 0, 0, 255) ? 1 : 0;
        }
    }
    // A dot is a convex fill of 8 sides: 8 opaque vertices inside its fringe; and the legend's
    // swatch is a rectangle of 4.
    EXPECT_EQ(red, 201 * 8 + 4);
    EXPECT_EQ(state(id).legend.size(), 1u);
}

TEST_F(PlotGui, VertexCountsMatchWhatAddPolylineMakes) {
    frame([] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const ImVec2 points[] = {{10, 10}, {50, 80}, {90, 20}, {130, 70}, {170, 30}};
        const ImDrawListFlags original = list->Flags;
        for (const ImDrawListFlags flags :
             {original, original & ~ImDrawListFlags_AntiAliasedLinesUseTex,
              original &
                  ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex)}) {
            for (const float thickness : {0.5f, 1.0f, 2.0f, 2.5f, 70.0f}) {
                for (const int n : {1, 2, 5}) {
                    list->Flags = flags;
                    const unsigned before = list->_VtxCurrentIdx;
                    list->AddPolyline(points, n, IM_COL32_WHITE, 0, thickness);
                    EXPECT_EQ(static_cast<int>(list->_VtxCurrentIdx - before),
                              polylineVertices(n, flags, list->_FringeScale, thickness))
                        << "flags " << flags << " thickness " << thickness << " points " << n;
                    EXPECT_LE(static_cast<int>(list->_VtxCurrentIdx - before),
                              n * verticesPerPoint(flags, list->_FringeScale, thickness));
                }
            }
        }
        list->Flags = original;
    });
}

// A line with no more points than the plot has pixel columns is drawn through every one of
// its points, each exactly where the axes put it: as many points as columns, and one fewer.
TEST_F(PlotGui, ALineWithFewerPointsThanColumnsDrawsEveryPointExactly) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    // Random values from -1 to 1, both ends included, which fixes the value axis and so the
    // width of its labels and of the plot area.
    const auto valuesOf = [&](int n) {
        std::vector<SeriesPoint> points(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            points[static_cast<std::size_t>(i)] = {value(random), static_cast<float>(i) * 10};
        }
        points[1].value = -1;
        points[2].value = 1;
        return points;
    };
    for (const int fewer : {0, 1}) {
        for (const bool dataIds : {true, false}) {
            // The plot's width first, with values of the same extent; then the line of as many
            // points as the plot has columns, or one fewer, fitted.
            const std::string title = "Точки " + std::to_string(fewer) + (dataIds ? " id" : "");
            ImGuiID id = 0;
            // Without a legend, whose swatch would share the line's colour.
            std::vector<Line> lines = {{"##X", valuesOf(2000), {1, 0, 0, 2}, 0, 1}};
            for (int f = 0; f < 2; ++f) {
                frame([&] { id = drawPlot(title.c_str(), lines, nullptr, dataIds); });
            }
            const int columns = static_cast<int>(state(id).plotArea.GetWidth());
            const int n = columns - fewer;
            const std::vector<SeriesPoint> points = valuesOf(n);
            lines = {{"##X", points, {1, 0, 0, 2}, n / 3, 2}};
            // The ring's oldest point is a third of the way in.
            std::rotate(lines[0].points.begin(), lines[0].points.end() - n / 3,
                        lines[0].points.end());
            frame([&] {
                SetNextAxesToFit();
                id = drawPlot(title.c_str(), lines, nullptr, dataIds);
            });
            frame([&] { id = drawPlot(title.c_str(), lines, nullptr, dataIds); });
            const PlotState& plot = state(id);
            ASSERT_EQ(static_cast<int>(plot.plotArea.GetWidth()), columns) << title;
            EXPECT_EQ(plot.linePointsDrawn, n) << title;
            // The line's vertices, two a point either side of it: their middles are the points.
            const ImDrawList* list = nullptr;
            for (const ImGuiWindow* window : GImGui->Windows) {
                list = window->ChildId == id ? window->DrawList : list;
            }
            ASSERT_NE(list, nullptr);
            std::vector<ImVec2> middles;
            for (int v = 0; v + 1 < list->VtxBuffer.Size; ++v) {
                const ImDrawVert& a = list->VtxBuffer[v];
                const ImDrawVert& b = list->VtxBuffer[v + 1];
                if (a.col == IM_COL32(255, 0, 0, 255) && b.col == a.col) {
                    middles.emplace_back((a.pos.x + b.pos.x) / 2, (a.pos.y + b.pos.y) / 2);
                    ++v;
                }
            }
            ASSERT_EQ(middles.size(), points.size()) << title;
            const AxisMap x{plot.view.x(), plot.plotArea.Min.x, plot.plotArea.Max.x};
            const AxisMap y{plot.view.y(), plot.plotArea.Max.y, plot.plotArea.Min.y};
            for (std::size_t i = 0; i < points.size(); ++i) {
                EXPECT_NEAR(middles[i].x, x.toPixel(points[i].position), 1e-3) << title << " " << i;
                EXPECT_NEAR(middles[i].y, y.toPixel(points[i].value), 1e-3) << title << " " << i;
            }
            if (dataIds) {
                const Polyline& kept = plot.lineCaches.at(0).points;
                ASSERT_EQ(kept.points.size(), points.size());
                for (std::size_t i = 0; i < points.size(); ++i) {
                    EXPECT_EQ(kept.points[i].x, static_cast<float>(x.toPixel(points[i].position)));
                    EXPECT_EQ(kept.points[i].y, static_cast<float>(y.toPixel(points[i].value)));
                }
            }
        }
    }
}

// Lines written straight into the draw list make exactly what AddPolyline makes: the same
// vertices, bit for bit, and the same triangles, whatever the bends, repeated points, widths,
// colours and anti-aliasing settings.
TEST_F(PlotGui, DrawPolylineMakesWhatAddPolylineMakes) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-50.0f, 1300.0f);
    std::vector<std::vector<ImVec2>> lines = {
        {{10, 10}, {50, 80}},
        {{10, 10}, {50, 80}, {90, 20}, {130, 70}, {170, 30}},
        {{10, 10}, {10, 10}, {20, 10}, {20, 10}, {20, 10}, {30, 40}},  // repeated points
        {{10, 10}, {400, 10}, {10, 11}, {400, 12}},                    // hairpin bends
        {{100, 5}, {100, 500}, {100.5f, 6}, {101, 400}},               // vertical hairpins
    };
    std::vector<ImVec2> noisy(3001);
    for (std::size_t i = 0; i < noisy.size(); ++i) {
        noisy[i] = ImVec2(static_cast<float>(i) * 0.37f + 20.5f, coordinate(random) * 0.5f);
    }
    lines.push_back(noisy);
    std::vector<ImVec2> scattered(257);
    for (ImVec2& p : scattered) {
        p = ImVec2(coordinate(random), coordinate(random));
    }
    lines.push_back(scattered);

    frame([&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        const ImDrawListFlags original = list.Flags;
        for (const ImDrawListFlags flags :
             {original, original & ~ImDrawListFlags_AntiAliasedLinesUseTex,
              original &
                  ~(ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex)}) {
            for (const float thickness : {0.5f, 1.0f, 2.0f, 3.0f, 2.5f, 70.0f}) {
                // The last colour's bits read as a float are a signalling NaN.
                for (const ImU32 color :
                     {IM_COL32(255, 0, 0, 255), IM_COL32(0, 9, 200, 0), IM_COL32(1, 1, 128, 255)}) {
                    for (const auto& line : lines) {
                        list.Flags = flags;
                        const int n = static_cast<int>(line.size());
                        const int vtx0 = list.VtxBuffer.Size;
                        const int idx0 = list.IdxBuffer.Size;
                        list.AddPolyline(line.data(), n, color, 0, thickness);
                        const int vtx1 = list.VtxBuffer.Size;
                        const int idx1 = list.IdxBuffer.Size;
                        drawPolyline(list, line.data(), n, color, thickness);
                        const int vertices = vtx1 - vtx0;
                        const int indices = idx1 - idx0;
                        ASSERT_EQ(list.VtxBuffer.Size - vtx1, vertices);
                        ASSERT_EQ(list.IdxBuffer.Size - idx1, indices);
                        const std::string what = "flags " + std::to_string(flags) + " width " +
                                                 std::to_string(thickness) + " points " +
                                                 std::to_string(n);
                        for (int i = 0; i < vertices; ++i) {
                            const ImDrawVert& a = list.VtxBuffer[vtx0 + i];
                            const ImDrawVert& b = list.VtxBuffer[vtx1 + i];
                            ASSERT_TRUE(a.pos.x == b.pos.x && a.pos.y == b.pos.y &&
                                        a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.col == b.col)
                                << what << " vertex " << i;
                        }
                        for (int i = 0; i < indices; ++i) {
                            ASSERT_EQ(list.IdxBuffer[idx1 + i] - list.IdxBuffer[idx0 + i], vertices)
                                << what << " index " << i;
                        }
                        // Start afresh so that 16-bit indices never run out.
                        list.VtxBuffer.resize(vtx0);
                        list.IdxBuffer.resize(idx0);
                        list._VtxCurrentIdx -= static_cast<unsigned>(2 * vertices);
                        list._VtxWritePtr = list.VtxBuffer.Data + vtx0;
                        list._IdxWritePtr = list.IdxBuffer.Data + idx0;
                        list.CmdBuffer.back().ElemCount -= static_cast<unsigned>(2 * indices);
                    }
                }
            }
        }
        list.Flags = original;
    });
}

// Five lines of a million points each at the full width of the window, as by time and as
// by height (the cab going up and down, so x revisits every column): no draw list may reach
// the 65,536 vertices that 16-bit indices address.
TEST_F(PlotGui, EveryDrawListStaysWithinSixteenBitIndicesWhateverTheData) {
    const int n = 1000000;
    std::vector<Line> byTime;
    std::vector<Line> byHeight;
    const ImVec4 colors[] = {{1, 0, 0, 2}, {0, 1, 0, 2}, {0, 0, 1, 2}, {0, 1, 1, 2}, {1, 0, 1, 2}};
    unsigned seed = 12345;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    for (int l = 0; l < 5; ++l) {
        Line time{"Линия " + std::to_string(l), std::vector<SeriesPoint>(n), colors[l], n / 3};
        Line height = time;
        for (int i = 0; i < n; ++i) {
            const float value =
                std::sin(static_cast<float>(i) * 0.001f * static_cast<float>(l + 1)) + noise();
            const float phase = static_cast<float>(i % 40000) / 20000.0f;
            time.points[static_cast<std::size_t>(i)] = {value, static_cast<float>(i) * 10.0f};
            height.points[static_cast<std::size_t>(i)] = {
                value, 50.0f * (phase < 1 ? phase : 2 - phase) + noise()};
        }
        byTime.push_back(std::move(time));
        byHeight.push_back(std::move(height));
    }

    ImGuiID ids[2] = {};
    const auto draw = hosted([&] {
        ids[0] = drawPlot("По времени", byTime);
        ids[1] = drawPlot("По высоте", byHeight);
    });
    const auto check = [&](const char* when) {
        ImDrawData* data = gui.drawData();
        ASSERT_GE(data->CmdListsCount, 3) << when;
        for (int i = 0; i < data->CmdListsCount; ++i) {
            EXPECT_LT(data->CmdLists[i]->VtxBuffer.Size, 65536) << when;
        }
        for (const ImGuiID id : ids) {
            EXPECT_LE(state(id).vertices, kPlotVertexLimit) << when;
            EXPECT_GT(state(id).linePointsDrawn, 0) << when;
        }
    };
    gui.frame(draw);
    gui.frame(draw);
    check("fitted");
    // By time, decimation alone keeps it small: a few points per pixel column per line.
    EXPECT_LE(state(ids[0]).linePointsDrawn, 5 * 4 * (1280 + 20));

    // Zoomed in about the centre of the plot by height, out of the one by time, and panned
    // far to one side.
    for (const auto& [id, notches] : {std::pair{ids[1], 8.0f}, std::pair{ids[0], -20.0f}}) {
        gui.mouseMove(center(state(id).plotArea));
        gui.frame(draw);
        gui.mouseWheel(notches);
        gui.frame(draw);
        check(notches > 0 ? "zoomed in" : "zoomed out");
    }
    gui.drag(center(state(ids[1]).plotArea),
             ImVec2(state(ids[1]).plotArea.Max.x, center(state(ids[1]).plotArea).y), draw, 0, 2);
    check("panned");
}

// The cab riding up and down 50 m with its height read to within a few centimetres, from the
// bottom or, with `phase`, from elsewhere: lines that revisit every column and have to be
// thinned to fit the plot's vertex budget.
std::vector<SeriesPoint> ride(int n, int phase, float amplitude) {
    std::vector<SeriesPoint> points(static_cast<std::size_t>(n));
    unsigned seed = static_cast<unsigned>(phase) + 1;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>((i + phase) % 20000) / 10000.0f;
        points[static_cast<std::size_t>(i)] = {
            amplitude * (std::sin(static_cast<float>(i) * 0.002f) + 0.3f * noise()),
            50.0f * (t < 1 ? t : 2 - t) + 0.3f * noise()};
    }
    return points;
}

// What one frame put into a plot's draw list, and what the plot read for it.
struct DrawnPlot {
    std::string step;
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    int linesDecimated = 0;
    int linesMeasured = 0;
    int pointsDrawn = 0;
    std::size_t pointsKept = 0;  // decimated points its lines keep, before thinning
};

DrawnPlot drawnPlot(ImGuiID id, const std::string& step) {
    DrawnPlot drawn;
    drawn.step = step;
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (window->ChildId == id) {
            const ImDrawList& list = *window->DrawList;
            drawn.vertices.assign(list.VtxBuffer.begin(), list.VtxBuffer.end());
            drawn.indices.assign(list.IdxBuffer.begin(), list.IdxBuffer.end());
        }
    }
    const PlotState& plot = *FindPlot(id);
    drawn.linesDecimated = plot.linesDecimated;
    drawn.linesMeasured = plot.linesMeasured;
    drawn.pointsDrawn = plot.linePointsDrawn;
    for (const LineCache& line : plot.lineCaches) {
        drawn.pointsKept += line.points.points.size();
    }
    return drawn;
}

bool sameVertices(const std::vector<ImDrawVert>& a, const std::vector<ImDrawVert>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ImDrawVert& p, const ImDrawVert& q) {
                          return p.pos.x == q.pos.x && p.pos.y == q.pos.y && p.uv.x == q.uv.x &&
                                 p.uv.y == q.uv.y && p.col == q.col;
                      });
}

// The same frames with the same mouse input in a GUI of their own, the lines given with data
// ids as the graph panel gives them (a new id whenever a series is rebuilt) or without: what
// each frame drew, named after the step it belongs to.
std::vector<DrawnPlot> drawScenario(bool dataIds) {
    test::GuiHarness gui;
    std::vector<Line> lines = {{"Ускорение X", ride(40000, 0, 1.0f), {1, 0, 0, 2}, 0, 1},
                               {"Ускорение Z", ride(40000, 7000, 2.0f), {0, 1, 0, 2}, 15000, 2},
                               {"Ускорение Z", ride(30000, 3000, 3.0f), {0, 0, 1, 2}, 0, 3}};
    std::string step;
    std::vector<DrawnPlot> frames;
    ImGuiID id = 0;
    const auto draw = hosted([&] {
        id = drawPlot("Акселерация", lines, nullptr, dataIds);
        frames.push_back(drawnPlot(id, step));
    });
    const auto area = [&] { return FindPlot(id)->plotArea; };
    const auto run = [&](const char* name, const std::function<void()>& frames) {
        step = name;
        frames();
    };
    run("first", [&] { gui.frame(draw); });
    run("fitted", [&] { gui.frame(draw); });
    run("still", [&] {
        gui.frame(draw);
        gui.frame(draw);
    });
    run("pan", [&] {
        const ImVec2 from = center(area());
        gui.drag(from, ImVec2(from.x + 80, from.y + 30), draw);
    });
    run("hover", [&] {  // the mouse position, when shown, takes vertices from the lines
        gui.mouseMove(ImVec2(2, 2));
        gui.frame(draw);
        gui.mouseMove(ImVec2(area().Max.x - 40, area().Max.y - 30));
        gui.frame(draw);
    });
    run("zoom", [&] {
        gui.mouseWheel(3.0f);
        gui.frame(draw);
    });
    run("zoomed", [&] { gui.frame(draw); });
    const ImVec2 legendX = center(FindPlot(id)->legend[0].rect);
    run("hide", [&] {
        gui.click(legendX, draw);
        gui.frame(draw);
    });
    run("show", [&] {
        gui.click(legendX, draw);
        gui.frame(draw);
    });
    run("fit", [&] { gui.doubleClick(center(area()), draw); });
    run("refitted", [&] { gui.frame(draw); });
    run("resize", [&] {
        ImGui::GetIO().DisplaySize = ImVec2(900, 600);
        gui.frame(draw);
    });
    run("resized", [&] { gui.frame(draw); });
    run("recoloured", [&] {  // the same data in another colour
        lines[1].color = ImVec4(0.2f, 0.6f, 0.9f, 1.0f);
        gui.frame(draw);
    });
    run("new values", [&] {  // rebuilt in place: the same arrays, new values
        const std::vector<SeriesPoint> values = ride(40000, 12000, 1.5f);
        std::copy(values.begin(), values.end(), lines[0].points.begin());
        lines[0].dataId = 4;
        gui.frame(draw);
    });
    run("new values kept", [&] { gui.frame(draw); });
    run("fewer points", [&] {
        lines[2].points.resize(20000);
        lines[2].dataId = 5;
        gui.frame(draw);
    });
    run("fit new data", [&] { gui.doubleClick(center(area()), draw); });
    return frames;
}

TEST(PlotDataIds, DrawWhatReadingTheDataDrawsAndReadOnlyWhatChanged) {
    const std::vector<DrawnPlot> withIds = drawScenario(true);
    const std::vector<DrawnPlot> withoutIds = drawScenario(false);
    ASSERT_EQ(withIds.size(), withoutIds.size());
    for (std::size_t i = 0; i < withIds.size(); ++i) {
        ASSERT_GT(withIds[i].vertices.size(), 1000u) << withIds[i].step;
        EXPECT_TRUE(sameVertices(withIds[i].vertices, withoutIds[i].vertices))
            << "frame " << i << ", " << withIds[i].step;
        EXPECT_EQ(withIds[i].indices, withoutIds[i].indices) << "frame " << i;
        EXPECT_LE(withIds[i].vertices.size(), static_cast<std::size_t>(kPlotVertexLimit));
        EXPECT_EQ(withoutIds[i].pointsKept, 0u);
    }

    // The lines with ids read their data only when it or the view changed: the lines
    // decimated in each frame of a step (-1: in one of its frames, all of them), and the
    // lines measured for fitting in all its frames.
    struct Reads {
        const char* step;
        int decimated;
        int measured;
    };
    const Reads reads[] = {
        {"first", 3, 3},        {"fitted", 3, 0},
        {"still", 0, 0},        {"pan", -1, 0},
        {"hover", 0, 0},        {"zoom", 3, 0},
        {"zoomed", 0, 0},       {"hide", 0, 0},
        {"show", 0, 0},         {"fit", -1, 0},
        {"refitted", 0, 0},     {"resize", 3, 0},
        {"resized", 0, 0},      {"recoloured", 0, 0},
        {"new values", 1, 0},   {"new values kept", 0, 0},
        {"fewer points", 1, 0}, {"fit new data", -1, 2},
    };
    for (const Reads& r : reads) {
        int frames = 0;
        int most = 0;
        int measured = 0;
        for (const DrawnPlot& drawn : withIds) {
            if (drawn.step == r.step) {
                ++frames;
                most = std::max(most, drawn.linesDecimated);
                measured += drawn.linesMeasured;
                if (r.decimated >= 0) {
                    EXPECT_EQ(drawn.linesDecimated, r.decimated) << r.step;
                }
            }
        }
        EXPECT_GT(frames, 0) << r.step;
        EXPECT_EQ(most, r.decimated >= 0 ? r.decimated : 3) << r.step;
        EXPECT_EQ(measured, r.measured) << r.step;
    }
    const auto firstOf = [&](const char* step) {
        return std::find_if(withIds.begin(), withIds.end(),
                            [&](const DrawnPlot& d) { return d.step == step; });
    };
    // The kept lines are thinned to the budget like the others.
    EXPECT_GT(firstOf("still")->pointsKept,
              static_cast<std::size_t>(firstOf("still")->pointsDrawn));
    // A new colour and new values under a new id show at once.
    EXPECT_FALSE(
        sameVertices(firstOf("recoloured")->vertices, (firstOf("recoloured") - 1)->vertices));
    EXPECT_FALSE(
        sameVertices(firstOf("new values")->vertices, (firstOf("new values") - 1)->vertices));
    EXPECT_FALSE(
        sameVertices(firstOf("fewer points")->vertices, (firstOf("fewer points") - 1)->vertices));
}

// The screen's content scale: at 2 a plot of the default height is twice as tall and its
// lines, of the default width and of a width of their own, twice as wide; back at 1 the plot
// draws exactly what it drew before.
TEST_F(PlotGui, AtTwiceTheContentScalePlotsAreTwiceAsTallAndTheirLinesTwiceAsWide) {
    struct ScaleBack {
        ~ScaleBack() { SetContentScale(1); }
    } scaleBack;
    const std::vector<SeriesPoint> flat = {{1, 0}, {1, 50}, {1, 100}};
    const std::vector<SeriesPoint> low = {{0, 0}, {0, 50}, {0, 100}};
    ImGuiID id = 0;
    const auto draw = [&] {
        id = ImGui::GetID("Масштаб");
        if (BeginPlot("Масштаб", ImVec2(-1, 0))) {
            PlotLine("##default", &flat[0].position, &flat[0].value, 3, 0, 0, sizeof(SeriesPoint));
            SetNextLineStyle(ImVec4(0, 0, 1, 1), 2.0f);
            PlotLine("##two", &low[0].position, &low[0].value, 3, 0, 0, sizeof(SeriesPoint));
            EndPlot();
        }
    };
    // The drawn width of the horizontal line in this colour: its vertices lie in pairs either
    // side of it, a pixel of fringe beyond its width on each side (give or take the library's
    // approximate square root).
    const auto width = [&](ImU32 color) {
        for (const ImGuiWindow* window : GImGui->Windows) {
            if (window->ChildId != id) {
                continue;
            }
            const ImVector<ImDrawVert>& v = window->DrawList->VtxBuffer;
            for (int i = 0; i + 1 < v.Size; ++i) {
                if (v[i].col == color && v[i + 1].col == color) {
                    return std::fabs(v[i].pos.y - v[i + 1].pos.y) - 2.0f;
                }
            }
        }
        return -1.0f;
    };
    const auto vertices = [&] {
        std::vector<ImDrawVert> all;
        for (const ImGuiWindow* window : GImGui->Windows) {
            if (window->ChildId == id) {
                all.assign(window->DrawList->VtxBuffer.begin(), window->DrawList->VtxBuffer.end());
            }
        }
        return all;
    };
    const ImU32 palette = IM_COL32(76, 114, 176, 255);  // the first colour of the palette
    const ImU32 blue = IM_COL32(0, 0, 255, 255);
    frame(draw);
    frame(draw);
    const std::vector<ImDrawVert> atOne = vertices();
    EXPECT_EQ(state(id).frame.GetHeight(), 300.0f);
    EXPECT_NEAR(width(palette), 1.0f, 0.01f);
    EXPECT_NEAR(width(blue), 2.0f, 0.01f);

    SetContentScale(2);
    frame(draw);
    frame(draw);
    EXPECT_EQ(state(id).frame.GetHeight(), 600.0f);
    EXPECT_NEAR(width(palette), 2.0f, 0.01f);
    EXPECT_NEAR(width(blue), 4.0f, 0.01f);

    SetContentScale(1);
    frame(draw);
    frame(draw);
    EXPECT_TRUE(sameVertices(vertices(), atOne));
}

TEST_F(PlotGui, KeepsWhatLinesKeepOnlyWhileTheyAreDrawnWithAnId) {
    std::vector<Line> lines = {{"Шум", wave(1000, 1.0f, 1.0f), {1, 0, 0, 2}, 0, 7},
                               {"Шум", wave(1000, 1.0f, 2.0f), {0, 0, 1, 2}, 0, 8},
                               {"Скорость", wave(500, 2.0f, 1.0f), {0, 1, 0, 2}, 0, 9}};
    const std::vector<Line> other = {{"Шум", wave(100, 1.0f, 1.0f)}};
    bool shown = true;
    ImGuiID id = 0;
    const auto draw = hosted([&] {
        if (shown) {
            id = drawPlot("Звук", lines);
        }
        drawPlot("Тишина", other);
    });
    for (int i = 0; i < 3; ++i) {
        gui.frame(draw);  // fitted, then in the fitted view
    }
    EXPECT_EQ(state(id).lineCaches.size(), 3u);  // two lines under one label are kept apart
    EXPECT_EQ(state(id).linesDecimated, 0);

    lines.pop_back();
    gui.frame(draw);
    EXPECT_EQ(state(id).lineCaches.size(), 2u);
    lines[1].dataId = 0;
    gui.frame(draw);
    EXPECT_EQ(state(id).lineCaches.size(), 1u);
    EXPECT_EQ(state(id).linesDecimated, 1);

    shown = false;
    for (int i = 0; i < kKeepLinesFrames; ++i) {
        gui.frame(draw);
    }
    EXPECT_EQ(state(id).lineCaches.size(), 1u);
    gui.frame(draw);
    EXPECT_TRUE(state(id).lineCaches.empty());
    shown = true;
    gui.frame(draw);
    EXPECT_EQ(state(id).lineCaches.size(), 1u);
    EXPECT_EQ(state(id).linesDecimated, 2);
}

// Measuring: the mouse tracker, markers, the plot's menu, linked axes and captures.

// The screen point of values (x, y) in the plot as last laid out.
ImVec2 pixelOf(const PlotState& plot, double x, double y) {
    const AxisMap xMap{plot.view.x(), plot.plotArea.Min.x, plot.plotArea.Max.x};
    const AxisMap yMap{plot.view.y(), plot.plotArea.Max.y, plot.plotArea.Min.y};
    return ImVec2(static_cast<float>(xMap.toPixel(x)), static_cast<float>(yMap.toPixel(y)));
}

// `n` points in time order 0, 10, 20, ... ms with value 2 i, stored as a ring whose oldest
// point is at element `offset`.
std::vector<SeriesPoint> ringOf(int n, int offset) {
    std::vector<SeriesPoint> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        points[static_cast<std::size_t>((offset + i) % n)] = {2.0f * static_cast<float>(i),
                                                              10.0f * static_cast<float>(i)};
    }
    return points;
}

TEST_F(PlotGui, TheTrackerShowsEachVisibleLinesValueAtThePointNearestTheMouse) {
    // A: a ring, its point at 500 ms without a value. B: positions 450..550 ms missing, no
    // data id (read afresh every frame). C: the cab going up to 490 m and down again, by
    // height, its value rising throughout.
    std::vector<SeriesPoint> a = ringOf(100, 37);
    a[(37 + 50) % 100].value = kNaN;
    std::vector<SeriesPoint> b = ringOf(100, 0);
    for (int i = 45; i <= 55; ++i) b[static_cast<std::size_t>(i)].position = kNaN;
    std::vector<SeriesPoint> c(100);
    for (int i = 0; i < 100; ++i) {
        c[static_cast<std::size_t>(i)] = {static_cast<float>(i),
                                          10.0f * static_cast<float>(i < 50 ? i : 99 - i)};
    }
    std::vector<Line> lines = {{"A", a, {1, 0, 0, 2}, 37, 1},
                               {"B", b, {0, 1, 0, 2}, 0, 0},
                               {"C", c, {0, 0, 1, 2}, 0, 3},
                               {"Скрытая", ringOf(100, 0), {1, 0, 1, 2}, 0, 4}};
    ImGuiID id = 0;
    const auto draw = [&] { id = drawPlot("Акселерация", lines); };
    frame(draw);
    frame(draw);
    gui.click(center(state(id).legend[3].rect), hosted(draw));  // hides the last line
    EXPECT_FALSE(state(id).tracking) << "the mouse is over the legend, not the data";

    // At 503 ms and level with 80: C is at its top there (490 m), where the value is 50.
    gui.mouseMove(ImVec2(pixelOf(state(id), 503, 0).x, pixelOf(state(id), 0, 80).y));
    frame(draw);
    const PlotState& plot = state(id);
    ASSERT_TRUE(plot.tracking);
    EXPECT_NEAR(plot.trackedX, 503, 1.0);
    ASSERT_EQ(plot.tracked.size(), 3u) << "hidden lines are not tracked";
    EXPECT_EQ(plot.tracked[0].label, "A");
    EXPECT_EQ(plot.tracked[0].color, IM_COL32(255, 0, 0, 255));
    EXPECT_EQ(plot.tracked[0].x, 510.0) << "500 has no value";
    EXPECT_EQ(plot.tracked[0].y, 102.0);
    EXPECT_EQ(plot.tracked[1].x, 560.0) << "across the missing positions";
    EXPECT_EQ(plot.tracked[1].y, 112.0);
    EXPECT_NEAR(plot.tracked[2].x, 490.0, 1e-3) << "C: the drawn point nearest the mouse";
    EXPECT_NEAR(plot.tracked[2].y, 50.0, 1e-3);

    // At 200 m, level with 80: C passes 200 m twice, going up (20) and coming down (79).
    gui.mouseMove(pixelOf(state(id), 200, 80));
    frame(draw);
    ASSERT_EQ(state(id).tracked.size(), 3u);
    EXPECT_NEAR(state(id).tracked[2].x, 200.0, 1e-3);
    EXPECT_NEAR(state(id).tracked[2].y, 79.0, 1e-3);

    // At the far left; then outside the plot area the tracker is gone.
    gui.mouseMove(pixelOf(state(id), 3, 2));
    frame(draw);
    ASSERT_EQ(state(id).tracked.size(), 3u);
    EXPECT_EQ(state(id).tracked[0].x, 0.0);
    EXPECT_EQ(state(id).tracked[0].y, 0.0);
    EXPECT_EQ(state(id).tracked[2].y, 0.0);
    gui.mouseMove(ImVec2(state(id).frame.Min.x + 1, state(id).frame.Min.y + 1));
    frame(draw);
    EXPECT_FALSE(state(id).tracking);
    EXPECT_TRUE(state(id).tracked.empty());
}

// An axis's ticks, kept from frame to frame, are laid out again when the range, the format,
// the plot's size or the font changes: they stay what a plot drawn for the first time with
// the same settings has.
TEST_F(PlotGui, KeptTicksAreWhatAFreshPlotLaysOutAfterEachChange) {
    const std::vector<SeriesPoint> points = wave(300, 10.0f, 1.0f);
    Range x{0, 2000};
    std::string format = "%g мс";
    float height = 150;
    float fontScale = 1;
    int step = 0;
    ImGuiID kept = 0;
    ImGuiID fresh = 0;
    const auto draw = [&](const std::string& title) {
        const ImGuiID id = ImGui::GetID(title.c_str());
        SetNextAxisLimits(Axis::X1, x.min, x.max);
        SetNextAxisLimits(Axis::Y1, -1, 1);
        if (BeginPlot(title.c_str(), ImVec2(-1, height))) {
            SetupAxisFormat(Axis::X1, format.c_str());
            PlotLine("##wave", &points[0].position, &points[0].value,
                     static_cast<int>(points.size()), 0, 0, sizeof(SeriesPoint));
            EndPlot();
        }
        return id;
    };
    const auto both = [&] {
        ImGui::SetWindowFontScale(fontScale);
        kept = draw("Kept");
        fresh = draw("Fresh " + std::to_string(step));
    };
    const auto expectTheSame = [&](const char* what) {
        const PlotState& a = state(kept);
        const PlotState& b = state(fresh);
        for (const auto& [ticksA, ticksB] :
             {std::pair{&a.xTicks, &b.xTicks}, {&a.yTicks, &b.yTicks}}) {
            ASSERT_EQ(ticksA->ticks.size(), ticksB->ticks.size()) << what;
            for (std::size_t i = 0; i < ticksA->ticks.size(); ++i) {
                EXPECT_EQ(ticksA->ticks[i].position, ticksB->ticks[i].position) << what << i;
                EXPECT_EQ(ticksA->ticks[i].label, ticksB->ticks[i].label) << what << i;
                EXPECT_EQ(ticksA->ticks[i].width, ticksB->ticks[i].width) << what << i;
            }
        }
    };
    frame(both);
    frame(both);
    expectTheSame("at first");
    ASSERT_GE(state(kept).yTicks.ticks.size(), 3u);
    const auto unitOf = [&](const Tick& tick) { return tick.label.substr(tick.label.find(' ')); };
    EXPECT_EQ(unitOf(state(kept).xTicks.ticks.front()), " мс");

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"panned",
         [&] {
             x = Range{500, 2500};
         }},
        {"another format", [&] { format = "%g с"; }},
        {"taller", [&] { height = 340; }},
        {"a larger font", [&] { fontScale = 2; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        ++step;
        frame(both);
        expectTheSame(what);
    }
    EXPECT_EQ(unitOf(state(kept).xTicks.ticks.front()), " с");
}

// A logarithmic value axis: fitted to the positive values, the line broken where a value is
// not positive, its ticks labelled with values through the format, the tracker and limits in
// values; without positive values it shows 0.1 to 10, and switched back it fits again.
TEST_F(PlotGui, ALogarithmicAxisPlacesPositiveValuesAndBreaksTheLineElsewhere) {
    const std::vector<SeriesPoint> spectrum = {{1, 0},     {10, 10},  {0, 20},  {100, 30},
                                               {1000, 40}, {-5, 50},  {10, 60}, {100, 70},
                                               {kNaN, 80}, {1000, 90}};
    const std::vector<SeriesPoint> silent = {{0, 0}, {-1, 10}, {kNaN, 20}, {0, 30}};
    Scale scale = Scale::Log10;
    bool limits = false;
    const auto draw = [&](const char* title, const std::vector<SeriesPoint>& points, float height) {
        const ImGuiID id = ImGui::GetID(title);
        if (limits) {
            SetNextAxisLimits(Axis::Y1, 1, 100);
        }
        if (BeginPlot(title, ImVec2(-1, height))) {
            SetupAxisFormat(Axis::Y1, "%g dB");
            SetupAxisScale(Axis::Y1, scale);
            SetNextLineDataId(1);
            PlotLine("##spectrum", &points[0].position, &points[0].value,
                     static_cast<int>(points.size()), 0, 0, sizeof(SeriesPoint));
            EndPlot();
        }
        return id;
    };
    ImGuiID id = 0;
    ImGuiID none = 0;
    const auto both = [&] {
        id = draw("Спектр", spectrum, 550);  // tall enough for ticks at 1, 2 and 5
        none = draw("Тишина", silent, 100);
    };
    frame(both);
    frame(both);
    const PlotState& plot = state(id);
    EXPECT_EQ(plot.view.y(), (Range{0, 3}));
    EXPECT_EQ(state(none).view.y(), (Range{-1, 1}));
    EXPECT_EQ(state(none).linePointsDrawn, 0);

    const Polyline& drawn = plot.lineCaches.at(0).points;
    EXPECT_EQ(drawn.segmentEnds, (std::vector<int>{2, 4, 6, 7}));
    const AxisMap y{plot.view.y(), plot.plotArea.Max.y, plot.plotArea.Min.y};
    const float expected[] = {1, 10, 100, 1000, 10, 100, 1000};
    ASSERT_EQ(drawn.points.size(), 7u);
    for (std::size_t i = 0; i < drawn.points.size(); ++i) {
        EXPECT_EQ(drawn.points[i].y, static_cast<float>(y.toPixel(std::log10(expected[i])))) << i;
    }
    std::u32string text;
    for (const ImGuiWindow* window : GImGui->Windows) {
        text += window->ChildId == id ? test::drawnGlyphs(*window->DrawList).glyphs : U"";
    }
    for (const char* label : {"1 dB", "2 dB", "50 dB", "500 dB", "1000 dB"}) {
        EXPECT_EQ(test::occurrences(text, test::glyphsOf(label)), 1u) << label;
    }

    // The mouse over the point (30, 100): the tracker shows the value, not its logarithm.
    gui.mouseMove(pixelOf(plot, 30, 2));
    frame(both);
    ASSERT_FALSE(state(id).tracked.empty());
    EXPECT_EQ(state(id).tracked[0].x, 30.0);
    EXPECT_EQ(state(id).tracked[0].y, 100.0);

    limits = true;
    frame(both);
    limits = false;
    EXPECT_EQ(state(id).view.y(), (Range{0, 2}));

    scale = Scale::Linear;
    frame(both);
    EXPECT_EQ(state(id).view.y(), (Range{-5, 1000}));
    EXPECT_EQ(state(none).view.y(), (Range{-1, 0}));
}

TEST_F(PlotGui, MarkersAreDraggedAndARightClickWithoutADragAsksForTheMenu) {
    const std::vector<Line> lines = {{"A", ringOf(101, 0), {1, 0, 0, 2}, 0, 1}};  // 0..1000
    double markerA = 300;
    double markerB = NAN;  // not set: not drawn, not grabbed
    bool menu = false;
    double menuX = 0;
    ImGuiID id = 0;
    const auto draw = hosted([&] {
        id = ImGui::GetID("P");
        if (BeginPlot("P")) {
            SetupMarker("A", &markerA, ImVec4(1, 1, 0, 1));
            SetupMarker("B", &markerB, ImVec4(0, 1, 1, 1));
            const Line& line = lines[0];
            PlotLine("A", &line.points[0].position, &line.points[0].value,
                     static_cast<int>(line.points.size()), 0, 0, sizeof(SeriesPoint));
            EndPlot();
        }
        menu = IsPlotMenuRequested(&menuX);
    });
    gui.frame(draw);
    gui.frame(draw);
    const Range x = state(id).view.x();
    const float y = center(state(id).plotArea).y;

    gui.drag(ImVec2(pixelOf(state(id), 300, 0).x + 2, y),
             ImVec2(pixelOf(state(id), 600, 0).x, y + 20), draw);
    const double pixelValue = x.size() / state(id).plotArea.GetWidth();
    EXPECT_NEAR(markerA, 600, pixelValue);
    EXPECT_EQ(state(id).view.x(), x) << "dragging a marker does not pan";
    EXPECT_TRUE(std::isnan(markerB));

    gui.click(ImVec2(pixelOf(state(id), 250, 0).x, y), draw, 1);
    EXPECT_TRUE(menu);
    EXPECT_NEAR(menuX, 250, pixelValue);
    EXPECT_EQ(state(id).view.x(), x);
    gui.frame(draw);
    EXPECT_FALSE(menu) << "asked for in the frame of the click only";

    gui.drag(ImVec2(pixelOf(state(id), 200, 0).x, y - 30),
             ImVec2(pixelOf(state(id), 400, 0).x, y + 30), draw, 1);
    EXPECT_FALSE(menu) << "a right drag is the box zoom";
    EXPECT_NEAR(state(id).view.x().min, 200, pixelValue);
    EXPECT_NEAR(state(id).view.x().max, 400, pixelValue);
}

TEST_F(PlotGui, BandsFillTheirStretchBehindTheLinesWithTheirLabelAtTheTop) {
    const std::vector<SeriesPoint> points = ringOf(101, 0);  // x 0..1000
    const ImU32 green = IM_COL32(0, 255, 0, 64);
    const ImVec4 greenF = ImGui::ColorConvertU32ToFloat4(green);
    ImGuiID id = 0;
    const auto draw = hosted([&] {
        id = ImGui::GetID("P");
        if (BeginPlot("P")) {
            SetupBand(400, 200, greenF, "#7");    // either order
            SetupBand(-500, -100, greenF, "#8");  // out of view
            SetupBand(900, 5000, greenF);         // runs past the right edge
            SetupBand(kNaN, 300, greenF, "#9");   // not drawn
            SetNextLineStyle(ImVec4(1, 0, 0, 1), 2.0f);
            PlotLine("A", &points[0].position, &points[0].value, static_cast<int>(points.size()), 0,
                     0, sizeof(SeriesPoint));
            EndPlot();
        }
    });
    gui.frame(draw);
    gui.frame(draw);
    const PlotState& plot = state(id);
    const ImRect area = plot.plotArea;
    const ImDrawList* list = nullptr;
    for (int i = 0; i < gui.drawData()->CmdListsCount; ++i) {
        if (gui.drawData()->CmdLists[i]->VtxBuffer.Size == plot.vertices) {
            list = gui.drawData()->CmdLists[i];
        }
    }
    ASSERT_NE(list, nullptr);

    // Their quads across the whole plot area (top left, top right, bottom right, bottom
    // left): their left and right x.
    std::vector<std::pair<float, float>> bands;
    const ImVector<ImDrawVert>& v = list->VtxBuffer;
    for (int i = 0; i + 3 < v.Size; ++i) {
        if (v[i].col == green && v[i + 1].col == green && v[i + 2].col == green &&
            v[i].pos.y == area.Min.y && v[i + 2].pos.y == area.Max.y &&
            v[i + 3].pos.x == v[i].pos.x) {
            bands.emplace_back(v[i].pos.x, v[i + 1].pos.x);
        }
    }
    const AxisMap x{plot.view.x(), area.Min.x, area.Max.x};
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_NEAR(bands[0].first, x.toPixel(200), 0.5);
    EXPECT_NEAR(bands[0].second, x.toPixel(400), 0.5);
    EXPECT_NEAR(bands[1].first, x.toPixel(900), 0.5);
    EXPECT_LE(bands[1].second, area.Max.x + 1);

    // Drawn before the line: its indices come first.
    int firstBand = -1;
    int firstLine = -1;
    for (int i = 0; i < list->IdxBuffer.Size; ++i) {
        const ImU32 col = v[list->IdxBuffer[i]].col;
        if (col == green && firstBand < 0) firstBand = i;
        if (col == IM_COL32(255, 0, 0, 255) && firstLine < 0) firstLine = i;
    }
    ASSERT_GE(firstBand, 0);
    ASSERT_GE(firstLine, 0);
    EXPECT_LT(firstBand, firstLine);

    const std::u32string text = test::drawnGlyphs(*list).glyphs;
    EXPECT_EQ(test::occurrences(text, U"#7"), 1u);
    EXPECT_EQ(test::occurrences(text, U"#8"), 0u);
    EXPECT_EQ(test::occurrences(text, U"#9"), 0u);
}

TEST_F(PlotGui, LinkedPlotsShareTheirRangeAndNextFrameCallsSetOrFitIt) {
    const std::vector<Line> small = {{"A", ringOf(101, 0), {1, 0, 0, 2}, 0, 1}};  // y 0..200
    std::vector<Line> big = small;
    for (SeriesPoint& p : big[0].points) p.value *= 10;  // y 0..2000
    big[0].dataId = 2;
    LinkedRange link;
    bool second = false;
    bool fit = false;
    bool limits = false;
    ImGuiID first = 0;
    ImGuiID other = 0;
    const auto draw = [&] {
        SetNextAxisLink(Axis::X1, &link);
        first = drawPlot("Первый", small);
        if (second) {
            SetNextAxisLink(Axis::X1, &link);
            if (std::exchange(fit, false)) SetNextAxesToFit();
            if (std::exchange(limits, false)) SetNextAxisLimits(Axis::X1, 100, 150);
            other = drawPlot("Второй", big);
        }
    };
    frame(draw);
    frame(draw);
    EXPECT_TRUE(link.set);
    EXPECT_EQ(link.min, 0.0);
    EXPECT_EQ(link.max, 1000.0);

    gui.mouseMove(center(state(first).plotArea));
    gui.mouseWheel(2.0f);
    frame(draw);
    const Range zoomed = state(first).view.x();
    EXPECT_LT(zoomed.size(), 900.0);
    EXPECT_EQ(link.min, zoomed.min);

    second = true;  // shown for the first time: the linked range, its own values fitted
    frame(draw);
    frame(draw);
    EXPECT_EQ(state(other).view.x(), zoomed);
    EXPECT_GT(state(other).view.y().max, 1900.0);

    limits = true;
    frame(draw);
    EXPECT_EQ(state(other).view.x(), (Range{100, 150}));
    frame(draw);
    EXPECT_EQ(state(first).view.x(), (Range{100, 150})) << "the link carries it to the first";

    fit = true;
    frame(draw);
    frame(draw);
    EXPECT_EQ(state(first).view.x(), (Range{0, 1000}));
    EXPECT_EQ(state(other).view.x(), (Range{0, 1000}));
}

TEST_F(PlotGui, ACaptureTakesThePlotsFrameWithoutTheTrackerOrFailsWhenItIsNotShown) {
    const std::vector<Line> lines = {{"A", ringOf(101, 0), {1, 0, 0, 2}, 0, 1}};
    ImGuiID id = 0;
    std::vector<std::string> results;
    const auto done = [&](const std::string& error) { results.push_back(error); };
    bool capture = false;
    const auto draw = [&] {
        if (std::exchange(capture, false)) CaptureNextPlot("/tmp/plot.png", done);
        id = drawPlot("P", lines);
    };
    frame(draw);
    gui.mouseMove(center(state(id).plotArea));
    frame(draw);
    EXPECT_TRUE(state(id).tracking);
    EXPECT_TRUE(TakeCaptures().empty());

    capture = true;
    frame(draw);
    EXPECT_FALSE(state(id).tracking);
    std::vector<PlotCapture> captures = TakeCaptures();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].path, "/tmp/plot.png");
    EXPECT_EQ(captures[0].min.x, state(id).frame.Min.x);
    EXPECT_EQ(captures[0].max.y, state(id).frame.Max.y);
    captures[0].done("");
    EXPECT_EQ(results, std::vector<std::string>{""});
    EXPECT_TRUE(TakeCaptures().empty());

    // Half scrolled out of a short window: only the part on the screen is taken.
    ImGuiID half = 0;
    gui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 300));
        ImGui::Begin("Short", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::Dummy(ImVec2(10, 150));
        CaptureNextPlot("/tmp/half.png", done);
        half = drawPlot("Наполовину", lines);
        ImGui::End();
    });
    captures = TakeCaptures();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].min.y, state(half).frame.Min.y);
    EXPECT_LT(captures[0].max.y, 300.0f);
    EXPECT_GT(state(half).frame.Max.y, 400.0f);

    // Scrolled out of view: the plot is not begun and the capture fails at once.
    gui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 200));
        ImGui::Begin("Short", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::Dummy(ImVec2(10, 1000));
        CaptureNextPlot("/tmp/hidden.png", done);
        EXPECT_FALSE(BeginPlot("Внизу"));
        ImGui::End();
    });
    EXPECT_EQ(results.size(), 2u);
    EXPECT_FALSE(results.back().empty());
    EXPECT_TRUE(TakeCaptures().empty());
}

}  // namespace
}  // namespace trelvo::plot
