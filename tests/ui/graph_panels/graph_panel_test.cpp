// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's options, buttons and plots, and the series it keeps between frames.
#include "ui/graph_panels/graph_panel_fixture.h"

namespace trelvo::test {
namespace {

TEST_F(GraphPanel, ANewRecordingShowsClearOptionsTheAccelerationPlotAndATimeAxis) {
    list.push_back(makeRecording(40));
    frame();
    frame();
    EXPECT_EQ(count("Привести все Оси к нулю"), 1u);
    EXPECT_EQ(count("Данные по ВЫСОТЕ"), 1u);
    // Time is the default, so the button offers height; the time label shows only once height is
    // on.
    EXPECT_EQ(count("Данные по ВРЕМЕНИ"), 0u);
    EXPECT_EQ(count("Сформировать отчет в PDF"), 1u);
    EXPECT_EQ(count("Закрыть график"), 1u);
    EXPECT_EQ(count("Графики:"), 1u);
    for (const char* tab : {"Данные по акселерации", "Данные по угловые ускорениям",
                            "Данные по наклонам", "Данные по звуку"}) {
        EXPECT_EQ(count(tab), 1u) << tab;
    }
    EXPECT_EQ(count("Акселерация"), 1u);
    for (const char* line :
         {"Ускорение X", "Ускорение Z", "Ускорение Y", "Математический расчет скорости кабины",
          "Данные скорости от станции управления"}) {
        EXPECT_EQ(count(line), 1u) << line;
    }
    // More than two matches means several ticks carry the unit, the x axis in milliseconds and the
    // y axis in m/s^2.
    EXPECT_GT(count(" мс"), 2u) << "x ticks in milliseconds";
    EXPECT_GT(count(" м/c^2"), 2u) << "y ticks in m/s^2";
    EXPECT_EQ(count("метры"), 0u);
}

TEST_F(GraphPanel, TickingHeightSwitchesLabelAndFormatAtOnceAndThePointsFromTheNextFrame) {
    list.push_back(makeRecording(40));
    frame();
    press(0, "Данные по ВЫСОТЕ");
    // The option is already set within the frame of the click, before any further frame.
    ASSERT_TRUE(list[0].byHeight);
    EXPECT_GT(count(" метры"), 2u) << "the axis format follows in the frame of the click";
    // The button's label was drawn before the click in that frame, so it only flips in the next
    // one.
    EXPECT_EQ(count("Данные по ВЫСОТЕ"), 1u) << "the label was chosen before the click";

    frame();
    EXPECT_EQ(count("Данные по ВРЕМЕНИ"), 1u);
    EXPECT_EQ(count("Данные по ВЫСОТЕ"), 0u);

    press(0, "Сформировать отчет в PDF");
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_TRUE(exports[0].byHeight);
    // The first kept point is sample 1, at height 100 + 1/10, as in the draw series tests.
    EXPECT_EQ(exports[0].set[0].points[0].position, 100.0f + 1.0f / 10.0f) << "heights";
}

TEST_F(GraphPanel, TheReportGetsThisFramesSeriesAndThePanelIsDrawnInFull) {
    list.push_back(makeRecording(40));
    frame();
    press(0, "Привести все Оси к нулю");
    frame();
    press(0, "Сформировать отчет в PDF");
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].fileName, "PDFexport.json");
    EXPECT_FALSE(exports[0].byHeight);
    EXPECT_TRUE(sameSeries(exports[0].set, buildSeries(list[0])));
    // With the axes zeroed, values are shifted so that sample 5, index 4, reads 0.
    EXPECT_EQ(exports[0].set[0].points[4].value, 0.0f) << "sample 5 is the reference";
    EXPECT_EQ(count("Графики:"), 1u);
    EXPECT_EQ(count("Акселерация"), 1u);
    EXPECT_TRUE(list[0].zeroAxes);
    EXPECT_FALSE(list[0].byHeight);
}

TEST_F(GraphPanel, SteadyFramesReadNoPointsAndAnOptionChangeReadsThemAgain) {
    list.push_back(makeRecording(400));
    const ImGuiID plotId =
        itemId("Test", {idAt(0), "Tabs", "Данные по акселерации", "Акселерация"});
    frame();
    frame();
    frame();
    ASSERT_NE(plot::FindPlot(plotId), nullptr);
    // Once the series are kept, steady frames re-read no points, so no line is decimated.
    EXPECT_EQ(plot::FindPlot(plotId)->linesDecimated, 0);

    press(0, "Привести все Оси к нулю");
    frame();  // the series built anew are drawn
    // The option change builds the series anew, and in the next frame all five lines of the
    // acceleration plot are decimated again.
    EXPECT_EQ(plot::FindPlot(plotId)->linesDecimated, 5);
    frame();
    EXPECT_EQ(plot::FindPlot(plotId)->linesDecimated, 0);
}

TEST_F(GraphPanel, TwoRecordingsOfTheSameFileKeepTheirOwnOptionsAndPlots) {
    list.push_back(makeRecording(40));
    list.push_back(makeRecording(40));
    frame();
    press(1, "Данные по ВЫСОТЕ");
    press(0, "Привести все Оси к нулю");
    EXPECT_FALSE(list[0].byHeight);
    EXPECT_TRUE(list[0].zeroAxes);
    EXPECT_TRUE(list[1].byHeight);
    EXPECT_FALSE(list[1].zeroAxes);

    // Plots are keyed by idAt, the recording's identity in the cache, so two recordings of the
    // same file get separate plot states.
    const ImGuiID first = itemId("Test", {idAt(0), "Tabs", "Данные по акселерации", "Акселерация"});
    const ImGuiID second =
        itemId("Test", {idAt(1), "Tabs", "Данные по акселерации", "Акселерация"});
    ASSERT_NE(plot::FindPlot(first), nullptr);
    ASSERT_NE(plot::FindPlot(second), nullptr);
    EXPECT_NE(plot::FindPlot(first), plot::FindPlot(second));
}

TEST_F(GraphPanel, ClosingTheFirstOfTwoDrawsTheSecondFromTheNextFrameWithItsOptions) {
    list.push_back(makeRecording(40));
    list.push_back(makeRecording(30));
    list[1].byHeight = true;
    list[1].fileName = "SECOND.DAT";
    frame();
    press(0, "Закрыть график");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileName, "SECOND.DAT");
    // draw() stamps index for each position every frame, so the remaining recording keeps its old
    // index 1 until the next frame.
    EXPECT_EQ(list[0].index, 1) << "stamped again only in the next frame";

    frame();
    EXPECT_EQ(count("Данные по ВРЕМЕНИ"), 1u);
    EXPECT_EQ(count("Акселерация"), 1u);
    press(0, "Сформировать отчет в PDF");
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_TRUE(sameSeries(exports[0].set, buildSeries(list[0])))
        << "the series follow the recording now at the position";
}

TEST_F(GraphPanel, KeptSeriesAlwaysEqualAFreshBuild) {
    // Close, reopen the same file at the same position, and switch options: every report
    // must carry what building the series afresh gives.
    list.push_back(makeRecording(60));
    frame();
    const auto check = [&](const char* step) {
        exports.clear();
        press(0, "Сформировать отчет в PDF");
        ASSERT_EQ(exports.size(), 1u) << step;
        EXPECT_TRUE(sameSeries(exports[0].set, buildSeries(list[0]))) << step;
    };
    check("opened");
    press(0, "Привести все Оси к нулю");
    frame();
    check("zero axes");
    press(0, "Данные по ВЫСОТЕ");
    frame();
    check("by height");
    press(0, "Привести все Оси к нулю");
    press(0, "Данные по ВРЕМЕНИ");
    frame();
    check("both options clear again");
    press(0, "Закрыть график");
    list.push_back(makeRecording(60));
    // Closing emptied the list, so list[0] is the new recording; changing one sample checks that
    // series kept for the old recording of the same size at the same position are not reused.
    list[0].motionSamples[10][Sample::filteredAccelX] = 123.0f;  // another file, same size
    frame();
    check("reopened");
}

TEST_F(GraphPanel, RecordingsOfTwoSamplesOrFewerDrawEmptyPlots) {
    // Recordings of 0, 1 and 2 samples each still get a panel, and the report of the two-sample
    // one holds only empty series.
    for (std::size_t n : {0u, 1u, 2u}) list.push_back(makeRecording(n));
    frame();
    frame();
    EXPECT_EQ(count("Акселерация"), 3u);
    press(2, "Сформировать отчет в PDF");
    ASSERT_EQ(exports.size(), 1u);
    for (const PlotSeries& s : exports[0].set) EXPECT_EQ(s.size(), 0);
}

TEST_F(GraphPanel, TenLongRecordingsStayWithinEveryDrawListsVertexBudget) {
    // A taller display keeps all ten panels on the screen, so every panel is drawn and its draw
    // list measured.
    start(ImVec2(1280, 6000));
    for (int i = 0; i < 10; ++i) list.push_back(makeRecording(50000));
    frame();
    frame();
    ASSERT_EQ(count("Акселерация"), 10u) << "every panel is on the screen";
    ImDrawData* data = gui->drawData();
    ASSERT_NE(data, nullptr);
    for (int l = 0; l < data->CmdListsCount; ++l) {
        // 65536 vertices is the most a draw list can address with ImGui's default 16-bit indices.
        EXPECT_LT(data->CmdLists[l]->VtxBuffer.Size, 65536) << data->CmdLists[l]->_OwnerName;
    }
}

}  // namespace
}  // namespace trelvo::test
