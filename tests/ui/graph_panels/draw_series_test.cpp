// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <imgui.h>

#include <initializer_list>
#include <utility>

#include "support/gui_harness.h"
#include "support/recording.h"
#include "ui/graph_panels/draw_series.h"
#include "ui/plot/plot.h"
#include "ui/plot/plot_internal.h"

namespace trelvo {
namespace {

// Draws the given series of `set` in one plot inside a full-display window and returns the
// plot's identity.
ImGuiID drawPlotOf(const SeriesSet& set, std::initializer_list<int> series,
                   const char* title = "Plot") {
    // The host window covers the whole display, so the plot, asked for the full width with
    // ImVec2(-1, 0), gets the same area in every frame.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Host", nullptr, ImGuiWindowFlags_NoSavedSettings);
    // The id is taken from the host window's ID stack before BeginPlot, so it is the identity
    // under which plot::FindPlot finds the plot's state afterwards.
    const ImGuiID id = ImGui::GetID(title);
    if (plot::BeginPlot(title, ImVec2(-1, 0))) {
        plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
        for (const int s : series) {
            // Series 32 is drawn under the legend name "Шум", every other series under "Линия",
            // all in the same red.
            drawSeries(set, s, s == 32 ? "Шум" : "Линия", ImVec4(1, 0, 0, 2));
        }
        plot::EndPlot();
    }
    ImGui::End();
    return id;
}

// Scans every vertex of every draw list for an exact match of the packed colour; a single vertex
// is enough.
bool drawsColour(ImDrawData* data, ImU32 colour) {
    for (int l = 0; l < data->CmdListsCount; ++l) {
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            if (v.col == colour) return true;
        }
    }
    return false;
}

TEST(DrawSeries, DrawsPositionsAcrossAndValuesUpInItsColour) {
    DataSet d = test::makeRecording(20);
    d.byHeight = true;
    const SeriesSet set = buildSeries(d);
    test::GuiHarness gui;
    ImGuiID id = 0;
    for (int f = 0; f < 2; ++f) {
        gui.frame([&] { id = drawPlotOf(set, {3}); });
    }
    const plot::PlotState* state = plot::FindPlot(id);
    ASSERT_NE(state, nullptr);
    // Heights of samples 1 to 18 across; the temperatures of the same samples up.
    EXPECT_EQ(state->view.x().min, static_cast<double>(100.0f + 1.0f / 10.0f));
    EXPECT_EQ(state->view.x().max, static_cast<double>(100.0f + 18.0f / 10.0f));
    // The y view is checked loosely: it must hold 4001.5 to 4018.5 and may be padded, but not
    // beyond 4100.
    EXPECT_LE(state->view.y().min, 4001.5);
    EXPECT_GE(state->view.y().max, 4018.5);
    EXPECT_LT(state->view.y().max, 4100.0);
    EXPECT_EQ(state->legend.size(), 1u);
    // 18 points, the first and last of the 20 samples left out, as the x range above shows.
    EXPECT_EQ(state->linePointsDrawn, 18);
    EXPECT_TRUE(drawsColour(gui.drawData(), IM_COL32(255, 0, 0, 255)));
}

TEST(DrawSeries, AFullRingAndAnEmptySeriesDrawWithoutFault) {
    // capacity + 3 samples overflow the ring, while a recording of 2 samples builds empty series.
    const SeriesSet full = buildSeries(test::makeRecording(PlotSeries::capacity + 3));
    const SeriesSet empty = buildSeries(test::makeRecording(2));
    SeriesSet movedFrom = buildSeries(test::makeRecording(2));
    // Moving series 32 out leaves movedFrom[32] in its moved-from state, which is then drawn under
    // "Moved from".
    const PlotSeries taken = std::move(movedFrom[32]);
    test::GuiHarness gui;
    ImGuiID fullId = 0;
    for (int f = 0; f < 2; ++f) {
        gui.frame([&] {
            fullId = drawPlotOf(full, {0});
            drawPlotOf(empty, {32}, "Empty");
            drawPlotOf(movedFrom, {32}, "Moved from");
        });
    }
    const plot::PlotState* state = plot::FindPlot(fullId);
    ASSERT_NE(state, nullptr);
    // The ring holds samples 2 to capacity + 1, at 5 ms each.
    EXPECT_EQ(state->view.x().min, 10.0);
    EXPECT_EQ(state->view.x().max, 5.0 * (PlotSeries::capacity + 1));
    EXPECT_GT(state->linePointsDrawn, 0);
}

}  // namespace
}  // namespace trelvo
