// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/graph_panel.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/ride_table.h"
#include "analysis/rides.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "support/recording.h"
#include "ui/plot/axis.h"
#include "ui/plot/plot_internal.h"

namespace trelvo {
namespace {

using test::glyphsOf;
using test::GuiHarness;
using test::itemId;
using test::occurrences;

bool sameSeries(const SeriesSet& a, const SeriesSet& b) {
    for (int s = 0; s < seriesCount; ++s) {
        const PlotSeries& x = a[static_cast<std::size_t>(s)];
        const PlotSeries& y = b[static_cast<std::size_t>(s)];
        if (x.offset != y.offset || x.size() != y.size()) return false;
        if (x.size() > 0 && std::memcmp(x.points.data(), y.points.data(),
                                        sizeof(SeriesPoint) * x.points.size()) != 0) {
            return false;
        }
    }
    return true;
}

struct Export {
    SeriesSet set;
    std::string fileName;
    bool byHeight;
};

struct GraphPanel : ::testing::Test {
    std::optional<GuiHarness> gui;
    DataSetList list;
    // What finds the rides, on the cache's worker threads; a test may stand in for it.
    RideAnalyser analyser = analysis::analyseRides;
    SeriesCache cache{[this](const analysis::RideInput& input) { return analyser(input); }};
    std::vector<Export> exports;
    std::vector<std::size_t> drawn;  // positions drawn in the last frame
    SaveFileChooser chooser;         // stands in for the desktop's save dialog

    void SetUp() override { start(ImVec2(1280, 2400)); }

    void start(ImVec2 display) {
        gui.reset();
        gui.emplace(display);
        ASSERT_TRUE(test::useUiFont());
    }

    void frame() {
        gui->frame([this] { draw(); });
    }

    // One frame's drawing: every panel in a full-display window.
    void draw() {
        drawn.clear();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Test", nullptr, ImGuiWindowFlags_NoSavedSettings);
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i].index = static_cast<int>(i);
            drawn.push_back(i);
            drawGraphPanel(
                list, i, cache,
                [this](const SeriesSet& set, const std::string& name, bool h) {
                    exports.push_back({set, name, h});
                },
                chooser);
        }
        ImGui::End();
    }

    void press(int index, const char* label) {
        gui->activate(itemId("Test", {index, label}));
        frame();
    }

    // The text of every window drawn in the last frame, the plots' child windows included.
    std::u32string shown() const {
        std::u32string text;
        for (ImGuiWindow* w : GImGui->Windows) {
            if (w->Active) text += test::drawnGlyphs(*w->DrawList).glyphs;
        }
        return text;
    }

    std::size_t count(const std::string& text) const {
        return occurrences(shown(), glyphsOf(text));
    }
};

TEST_F(GraphPanel, ANewRecordingShowsClearOptionsTheAccelerationPlotAndATimeAxis) {
    list.push_back(test::makeRecording(40));
    frame();
    frame();
    EXPECT_EQ(count("Привести все Оси к нулю"), 1u);
    EXPECT_EQ(count("Данные по ВЫСОТЕ"), 1u);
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
    EXPECT_GT(count(" мс"), 2u) << "x ticks in milliseconds";
    EXPECT_GT(count(" м/c^2"), 2u) << "y ticks in m/s^2";
    EXPECT_EQ(count("метры"), 0u);
}

TEST_F(GraphPanel, TickingHeightSwitchesLabelAndFormatAtOnceAndThePointsFromTheNextFrame) {
    list.push_back(test::makeRecording(40));
    frame();
    press(0, "Данные по ВЫСОТЕ");
    ASSERT_TRUE(list[0].byHeight);
    EXPECT_GT(count(" метры"), 2u) << "the axis format follows in the frame of the click";
    EXPECT_EQ(count("Данные по ВЫСОТЕ"), 1u) << "the label was chosen before the click";

    frame();
    EXPECT_EQ(count("Данные по ВРЕМЕНИ"), 1u);
    EXPECT_EQ(count("Данные по ВЫСОТЕ"), 0u);

    press(0, "Сформировать отчет в PDF");
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_TRUE(exports[0].byHeight);
    EXPECT_EQ(exports[0].set[0].points[0].position, 100.0f + 1.0f / 10.0f) << "heights";
}

TEST_F(GraphPanel, TheReportGetsThisFramesSeriesAndThePanelIsDrawnInFull) {
    list.push_back(test::makeRecording(40));
    frame();
    press(0, "Привести все Оси к нулю");
    frame();
    press(0, "Сформировать отчет в PDF");
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].fileName, "PDFexport.json");
    EXPECT_FALSE(exports[0].byHeight);
    EXPECT_TRUE(sameSeries(exports[0].set, buildSeries(list[0])));
    EXPECT_EQ(exports[0].set[0].points[4].value, 0.0f) << "sample 5 is the reference";
    EXPECT_EQ(count("Графики:"), 1u);
    EXPECT_EQ(count("Акселерация"), 1u);
    EXPECT_TRUE(list[0].zeroAxes);
    EXPECT_FALSE(list[0].byHeight);
}

TEST_F(GraphPanel, SteadyFramesReadNoPointsAndAnOptionChangeReadsThemAgain) {
    list.push_back(test::makeRecording(400));
    const ImGuiID plotId = itemId("Test", {0, "Tabs", "Данные по акселерации", "Акселерация"});
    frame();
    frame();
    frame();
    ASSERT_NE(plot::FindPlot(plotId), nullptr);
    EXPECT_EQ(plot::FindPlot(plotId)->linesDecimated, 0);

    press(0, "Привести все Оси к нулю");
    frame();  // the series built anew are drawn
    EXPECT_EQ(plot::FindPlot(plotId)->linesDecimated, 5);
    frame();
    EXPECT_EQ(plot::FindPlot(plotId)->linesDecimated, 0);
}

TEST_F(GraphPanel, TwoRecordingsOfTheSameFileKeepTheirOwnOptionsAndPlots) {
    list.push_back(test::makeRecording(40));
    list.push_back(test::makeRecording(40));
    frame();
    press(1, "Данные по ВЫСОТЕ");
    press(0, "Привести все Оси к нулю");
    EXPECT_FALSE(list[0].byHeight);
    EXPECT_TRUE(list[0].zeroAxes);
    EXPECT_TRUE(list[1].byHeight);
    EXPECT_FALSE(list[1].zeroAxes);

    const ImGuiID first = itemId("Test", {0, "Tabs", "Данные по акселерации", "Акселерация"});
    const ImGuiID second = itemId("Test", {1, "Tabs", "Данные по акселерации", "Акселерация"});
    ASSERT_NE(plot::FindPlot(first), nullptr);
    ASSERT_NE(plot::FindPlot(second), nullptr);
    EXPECT_NE(plot::FindPlot(first), plot::FindPlot(second));
}

TEST_F(GraphPanel, ClosingTheFirstOfTwoDrawsTheSecondFromTheNextFrameWithItsOptions) {
    list.push_back(test::makeRecording(40));
    list.push_back(test::makeRecording(30));
    list[1].byHeight = true;
    list[1].fileName = "SECOND.DAT";
    frame();
    press(0, "Закрыть график");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileName, "SECOND.DAT");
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
    list.push_back(test::makeRecording(60));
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
    list.push_back(test::makeRecording(60));
    list[0].motionSamples[10][Sample::filteredAccelX] = 123.0f;  // another file, same size
    frame();
    check("reopened");
}

TEST(SeriesCache, ARecordingClosedAndAnotherOpenedInTheSameStorageIsBuiltAfresh) {
    DataSetList list{test::makeRecording(60)};
    SeriesCache cache;
    cache.seriesFor(list, 0);
    // The next recording happens to get the closed one's memory, size and options.
    DataSet next;
    next.decodedSamples = std::move(list[0].decodedSamples);
    next.motionSamples = std::move(list[0].motionSamples);
    next.motionSamples[10][Sample::filteredAccelX] = 123.0f;
    cache.erase(0);
    list[0] = std::move(next);
    EXPECT_TRUE(sameSeries(cache.seriesFor(list, 0), buildSeries(list[0])));
}

TEST_F(GraphPanel, RecordingsOfTwoSamplesOrFewerDrawEmptyPlots) {
    for (std::size_t n : {0u, 1u, 2u}) list.push_back(test::makeRecording(n));
    frame();
    frame();
    EXPECT_EQ(count("Акселерация"), 3u);
    press(2, "Сформировать отчет в PDF");
    ASSERT_EQ(exports.size(), 1u);
    for (const PlotSeries& s : exports[0].set) EXPECT_EQ(s.size(), 0);
}

TEST_F(GraphPanel, TenLongRecordingsStayWithinEveryDrawListsVertexBudget) {
    start(ImVec2(1280, 6000));
    for (int i = 0; i < 10; ++i) list.push_back(test::makeRecording(50000));
    frame();
    frame();
    ASSERT_EQ(count("Акселерация"), 10u) << "every panel is on the screen";
    ImDrawData* data = gui->drawData();
    ASSERT_NE(data, nullptr);
    for (int l = 0; l < data->CmdListsCount; ++l) {
        EXPECT_LT(data->CmdLists[l]->VtxBuffer.Size, 65536) << data->CmdLists[l]->_OwnerName;
    }
}

// Measuring: linked x ranges, markers and their figures, the plot menu, spectrum, pictures.

const char* const kTabs[] = {"Данные по акселерации", "Данные по угловые ускорениям",
                             "Данные по наклонам", "Данные по звуку"};
const char* const kTitles[] = {"Акселерация", "Угловые ускорения", "Наклон", "Звук"};

struct Measuring : GraphPanel {
    ImGuiID plotId(int recording, int tab) const {
        return itemId("Test", {recording, "Tabs", kTabs[tab], kTitles[tab]});
    }
    const plot::PlotState& plotOf(int recording, int tab) const {
        const plot::PlotState* found = plot::FindPlot(plotId(recording, tab));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    void showTab(int recording, int tab) {
        gui->activate(itemId("Test", {recording, "Tabs", kTabs[tab]}));
        frame();
        frame();
    }
    // The screen x of value `x` in the plot of `tab`.
    float pixelOf(int recording, int tab, double x) const {
        const plot::PlotState& p = plotOf(recording, tab);
        return static_cast<float>(
            plot::AxisMap{p.view.x(), p.plotArea.Min.x, p.plotArea.Max.x}.toPixel(x));
    }
    // The centre of the first glyph of `text` where a window draws it.
    ImVec2 centreOf(const std::string& text) const {
        const std::u32string wanted = glyphsOf(text);
        for (ImGuiWindow* w : GImGui->Windows) {
            if (!w->Active) continue;
            const test::Drawn drawn = test::drawnGlyphs(*w->DrawList);
            const std::size_t at = drawn.glyphs.find(wanted);
            if (at != std::u32string::npos) return drawn.centres[at];
        }
        ADD_FAILURE() << text << " is not drawn";
        return ImVec2();
    }

    // Right-clicks the plot of `tab` at value `x` and picks `item` from its menu.
    void menu(int recording, int tab, double x, const char* item) {
        const float y = plotOf(recording, tab).plotArea.GetCenter().y;
        gui->click(
            ImVec2(pixelOf(recording, tab, x), y), [this] { draw(); }, 1);
        char popup[32];
        std::snprintf(popup, sizeof popup, "##Popup_%08x",
                      itemId("Test", {recording, "Tabs", kTabs[tab], "plot_menu"}));
        gui->activate(itemId(popup, {item}));
        frame();
        frame();
    }
};

TEST_F(Measuring, TheFourPlotsShareTheirXRangeAndAnAxisSwitchRefitsThemAll) {
    list.push_back(test::makeRecording(400));  // 5 .. 1990 ms, heights 100.1 .. 139.8 m
    frame();
    frame();
    EXPECT_EQ(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));
    const plot::Range values = plotOf(0, 0).view.y();
    gui->mouseMove(plotOf(0, 0).plotArea.GetCenter());
    gui->mouseWheel(3.0f);
    frame();
    const plot::Range zoomed = plotOf(0, 0).view.x();
    ASSERT_LT(zoomed.size(), 1500.0);

    showTab(0, 3);
    EXPECT_EQ(plotOf(0, 3).view.x(), zoomed) << "the same stretch in «Звук»";
    EXPECT_NE(plotOf(0, 3).view.y(), values) << "its own values fitted";

    press(0, "Данные по ВЫСОТЕ");
    frame();
    frame();
    const plot::Range heights = plotOf(0, 3).view.x();
    EXPECT_NEAR(heights.min, 100.1, 1e-3);
    EXPECT_NEAR(heights.max, 139.8, 1e-3);
    showTab(0, 0);
    EXPECT_EQ(plotOf(0, 0).view.x(), heights) << "refitted, not left at the old time range";
    EXPECT_EQ(plotOf(0, 0).view.y(), values) << "and its values fitted";

    press(0, "Данные по ВРЕМЕНИ");
    frame();
    frame();
    EXPECT_EQ(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));

    // The mouse moves first: after a keyboard press the GUI ignores a mouse that stands still.
    gui->mouseMove(ImVec2(plotOf(0, 0).plotArea.Min.x + 300, plotOf(0, 0).plotArea.Min.y + 100));
    frame();
    gui->mouseWheel(3.0f);
    frame();
    ASSERT_NE(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));
    menu(0, 0, 500.0, "Показать всё");
    EXPECT_EQ(plotOf(0, 0).view.x(), (plot::Range{5, 1990}));
    EXPECT_EQ(plotOf(0, 0).view.y(), values);
}

TEST_F(Measuring, TheSharedTimeAxisLinksRecordingsShownByTime) {
    for (int i = 0; i < 3; ++i) list.push_back(test::makeRecording(400));
    list[2].byHeight = true;
    sharedTimeAxisChecked = true;
    frame();
    frame();
    gui->mouseMove(plotOf(1, 0).plotArea.GetCenter());
    gui->mouseWheel(3.0f);
    frame();
    frame();
    const plot::Range zoomed = plotOf(1, 0).view.x();
    ASSERT_LT(zoomed.size(), 1500.0);
    EXPECT_EQ(plotOf(0, 0).view.x(), zoomed);
    EXPECT_NE(plotOf(2, 0).view.x(), zoomed) << "shown by height";

    sharedTimeAxisChecked = false;
    gui->mouseMove(plotOf(0, 0).plotArea.GetCenter());
    gui->mouseWheel(-1.0f);
    frame();
    frame();
    EXPECT_NE(plotOf(0, 0).view.x(), zoomed);
    EXPECT_EQ(plotOf(1, 0).view.x(), zoomed) << "apart again";
}

TEST_F(Measuring, MarkersFromTheMenuGiveTheFiguresBetweenThem) {
    list.push_back(test::makeRecording(40));  // sample i at i * 5 ms
    frame();
    frame();
    menu(0, 0, 49.0, "Маркер A");  // nearest sample 10 (50 ms)
    EXPECT_EQ(count("Среднее"), 0u) << "no table with one marker";
    menu(0, 0, 101.0, "Маркер B");  // nearest 20 (100 ms); samples 10 to 20 between them
    const PanelState& state = cache.panelFor(0);
    EXPECT_NEAR(state.markers[0], 49.0, 0.5);
    EXPECT_NEAR(state.markers[1], 101.0, 0.5);
    ASSERT_EQ(state.figures.size(), 5u) << "every line of the plot";
    EXPECT_EQ(count("Среднее"), 1u);
    EXPECT_EQ(count("Маркер"), 0u) << "the menu has closed";

    // Ускорение X: field F of sample i holds F * 1000 + i + 0.25.
    const double c = static_cast<int>(Sample::filteredAccelX) * 1000.0 + 0.25;
    const LineFigures& x = state.figures[0];
    EXPECT_STREQ(x.label, "Ускорение X");
    EXPECT_EQ(x.stats.atA, c + 10);
    EXPECT_EQ(x.stats.atB, c + 20);
    EXPECT_EQ(x.stats.difference(), 10.0);
    EXPECT_EQ(x.stats.count, 11);
    EXPECT_EQ(x.stats.min, c + 10);
    EXPECT_EQ(x.stats.max, c + 20);
    EXPECT_DOUBLE_EQ(x.stats.mean, c + 15);
    EXPECT_DOUBLE_EQ(x.stats.rms, std::sqrt((c + 15) * (c + 15) + 10.0));  // variance 10
    EXPECT_EQ(x.stats.peakToPeak(), 10.0);

    const int computed = state.figuresComputed;
    frame();
    frame();
    EXPECT_EQ(state.figuresComputed, computed) << "steady frames keep the figures";

    // Hiding a line from the legend leaves it out of the table.
    gui->click(plotOf(0, 0).legend[0].rect.GetCenter(), [this] { draw(); });
    frame();
    ASSERT_EQ(state.figures.size(), 4u);
    EXPECT_STREQ(state.figures[0].label, "Ускорение Z");

    // Dragging marker B to 151 ms takes samples 10 to 30; the other tabs show the markers.
    const float y = plotOf(0, 0).plotArea.GetCenter().y;
    gui->drag(ImVec2(pixelOf(0, 0, state.markers[1]), y), ImVec2(pixelOf(0, 0, 151.0), y),
              [this] { draw(); });
    EXPECT_NEAR(state.markers[1], 151.0, 0.5);
    EXPECT_EQ(state.figures[0].stats.count, 21);
    EXPECT_GT(state.figuresComputed, computed);
    showTab(0, 3);
    ASSERT_EQ(state.figures.size(), 1u);
    EXPECT_STREQ(state.figures[0].label, "Шум");
    EXPECT_EQ(state.figures[0].stats.count, 21);
    frame();  // a new table measures its columns in its first frame
    EXPECT_EQ(count("Среднее"), 1u);

    menu(0, 3, 70.0, "Убрать маркеры");
    EXPECT_TRUE(std::isnan(state.markers[0]));
    EXPECT_TRUE(std::isnan(state.markers[1]));
    EXPECT_EQ(count("Среднее"), 0u);
}

TEST_F(Measuring, TheSpectrumBetweenTheMarkersFindsTheVibration) {
    // 20 s of a 5.3 Hz vibration of amplitude 0.12 on «Ускорение X», samples 10 ms apart.
    DataSet ride = test::makeRecording(2000);
    for (std::size_t i = 0; i < ride.motionSamples.size(); ++i) {
        ride.motionSamples[i][Sample::filteredAccelX] =
            static_cast<float>(0.3 + 0.12 * std::sin(2 * 3.14159265358979 * 5.3 * i * 0.01));
    }
    list.push_back(std::move(ride));
    frame();
    frame();
    menu(0, 0, 1000.0, "Маркер A");
    menu(0, 0, 9000.0, "Маркер B");
    menu(0, 0, 5000.0, "Спектр между маркерами");
    const PanelState& state = cache.panelFor(0);
    ASSERT_TRUE(state.spectrumOpen);
    ASSERT_EQ(state.spectra.size(), 5u);
    EXPECT_STREQ(state.spectra[0].label, "Ускорение X");
    EXPECT_NEAR(state.spectra[0].spectrum.peakFrequency, 5.3, 0.1);
    EXPECT_NEAR(state.spectra[0].spectrum.peakAmplitude, 0.12, 0.12 * 0.02);
    EXPECT_NEAR(state.spectra[0].spectrum.frequencies.back(), 50.0, 1e-3);
    EXPECT_EQ(count("Спектр - TEST.DAT - Акселерация"), 1u);
    EXPECT_EQ(count("Ускорение X: пик 5.3 Гц"), 1u);

    // By height there is no sample period to speak of: the item is disabled.
    press(0, "Данные по ВЫСОТЕ");
    frame();
    EXPECT_FALSE(state.spectrumOpen);
    menu(0, 0, 120.0, "Маркер A");
    menu(0, 0, 130.0, "Маркер B");
    const float y = plotOf(0, 0).plotArea.GetCenter().y;
    gui->click(
        ImVec2(pixelOf(0, 0, 125.0), y), [this] { draw(); }, 1);
    frame();
    const ImVec2 item = centreOf("Спектр между маркерами");
    gui->click(item, [this] { draw(); });
    EXPECT_FALSE(state.spectrumOpen);
    EXPECT_EQ(count("Спектр между маркерами"), 1u) << "a click on the disabled item keeps the menu";
}

TEST_F(Measuring, SavingAPictureAsksForAFileAndCapturesThePlotInTheNextFrame) {
    list.push_back(test::makeRecording(40));
    std::vector<std::string> offered;
    chooser = [&](const std::string& name) {
        offered.push_back(name);
        return offered.size() == 1 ? std::string() : "/pictures/plot.png";
    };
    frame();
    frame();
    menu(0, 0, 50.0, "Сохранить как PNG…");  // cancelled
    EXPECT_EQ(offered, std::vector<std::string>{"TEST-Акселерация.png"});
    EXPECT_TRUE(plot::TakeCaptures().empty());

    const float y = plotOf(0, 0).plotArea.GetCenter().y;
    gui->click(
        ImVec2(pixelOf(0, 0, 50.0), y), [this] { draw(); }, 1);
    char popup[32];
    std::snprintf(popup, sizeof popup, "##Popup_%08x",
                  itemId("Test", {0, "Tabs", kTabs[0], "plot_menu"}));
    gui->activate(itemId(popup, {"Сохранить как PNG…"}));
    frame();
    EXPECT_TRUE(plot::TakeCaptures().empty()) << "not in the frame with the menu";
    frame();
    std::vector<plot::PlotCapture> captures = plot::TakeCaptures();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].path, "/pictures/plot.png");
    EXPECT_EQ(captures[0].min.x, plotOf(0, 0).frame.Min.x);
    EXPECT_EQ(captures[0].max.y, plotOf(0, 0).frame.Max.y);
    captures[0].done("Permission denied");
    frame();
    EXPECT_EQ(count("Не удалось сохранить /pictures/plot.png: Permission denied"), 1u);
    captures[0].done("");
    frame();
    EXPECT_EQ(count("Сохранено: /pictures/plot.png"), 1u);
    EXPECT_EQ(count("Не удалось"), 0u);
}

// The ride table: the section, its rows, the rides' windows in the plots, the worker.

// 1000 samples 5 ms apart; the station reports 1 m/s at samples 250 to 399 and 600 to 749,
// so there are two rides, windows widened by 2 s: 50 to 599 and 400 to 949. The cab climbs
// from 100 m to 130 m at sample 300 and comes back down, so the first window spans more
// height than between its first and last sample.
DataSet twoRides() {
    DataSet ride = test::makeRecording(1000);
    for (std::vector<Sample>* samples : {&ride.decodedSamples, &ride.motionSamples}) {
        for (std::size_t i = 0; i < samples->size(); ++i) {
            Sample& s = (*samples)[i];
            const bool moving = (i >= 250 && i < 400) || (i >= 600 && i < 750);
            s[Sample::stationSpeed] = moving ? 1.0f : 0.0f;
            const double tenths = i <= 300 ? static_cast<double>(i) : std::max(0.0, 600.0 - i);
            s[Sample::height] = static_cast<float>(100.0 + tenths / 10.0);
        }
    }
    return ride;
}

struct RideSection : Measuring {
    static constexpr const char* kSection = "Качество поездок";

    void open(int recording) {
        gui->activate(itemId("Test", {recording, kSection}));
        frame();
        cache.waitForRides();
        frame();
        frame();  // a new table measures its columns in its first frame
    }
    // Clicks row `row` of the ride table of recording 0.
    void clickRow(int row) {
        // Inside the table its rows are identified under the table's own identity.
        const ImGuiID table = itemId("Test", {0, "rides"});
        const std::string number = std::to_string(row + 1);
        gui->activate(ImHashStr(number.c_str(), 0, ImHashData(&row, sizeof row, table)));
        frame();
        frame();
    }
    // The [first, last] sample windows of the rides that the analysis finds in `d`.
    static std::vector<analysis::Ride> ridesOf(const DataSet& d) {
        return analysis::analyseRides(analysis::rideInputOf(d.decodedSamples)).rides;
    }
    // The x ranges, in screen pixels, of the translucent bands across the whole plot area of
    // the plot of `tab` in the last frame.
    std::vector<std::pair<float, float>> bandsIn(int recording, int tab) const {
        const plot::PlotState& p = plotOf(recording, tab);
        std::vector<std::pair<float, float>> bands;
        for (ImGuiWindow* w : GImGui->Windows) {
            if (!w->Active || w->ParentWindow == nullptr || w->Rect().Min.y != p.frame.Min.y) {
                continue;
            }
            const ImVector<ImDrawVert>& v = w->DrawList->VtxBuffer;
            for (int i = 0; i + 3 < v.Size; ++i) {
                const unsigned alpha = (v[i].col >> IM_COL32_A_SHIFT) & 0xFF;
                if (alpha == 0 || alpha > 100 || v[i + 1].col != v[i].col ||
                    v[i + 2].col != v[i].col || v[i + 3].col != v[i].col) {
                    continue;
                }
                // AddRectFilled: top left, top right, bottom right, bottom left.
                if (v[i].pos.y == p.plotArea.Min.y && v[i + 2].pos.y == p.plotArea.Max.y &&
                    v[i + 3].pos.x == v[i].pos.x && v[i + 1].pos.x - v[i].pos.x > 2.0f) {
                    bands.emplace_back(v[i].pos.x, v[i + 1].pos.x);
                }
            }
        }
        return bands;
    }
};

TEST_F(RideSection, ClosedAtFirstThenTheCountLineAndOneRowPerRideMadeOnceForTheRecording) {
    start(ImVec2(4000, 2400));  // wide enough for every column
    DataSet ride = twoRides();
    for (Sample& s : ride.decodedSamples) s[Sample::sound] = NAN;  // no sound level at all
    list.push_back(std::move(ride));
    frame();
    cache.waitForRides();
    frame();
    EXPECT_EQ(count(kSection), 1u);
    EXPECT_EQ(count("Найдено поездок"), 0u) << "closed at first";

    open(0);
    EXPECT_EQ(count("Найдено поездок: 2"), 1u);
    const std::span<const analysis::RideColumn> columns = analysis::rideColumns();
    for (const analysis::RideColumn& column : columns) {
        EXPECT_EQ(count(column.header), 1u) << column.header;
    }
    // Every cell as the ride table writes it; the sound figures are not available.
    const std::vector<analysis::Ride> rides = ridesOf(list[0]);
    ASSERT_EQ(rides.size(), 2u);
    std::size_t dashes = 0;
    for (const analysis::Ride& r : rides) {
        for (const analysis::RideColumn& column : columns) {
            const std::string cell = analysis::rideCellText(column, r);
            dashes += cell == "—" ? 1 : 0;
            EXPECT_GE(count(cell), 1u) << column.header;
        }
        EXPECT_EQ(analysis::rideCellText(columns.back(), r), "—");
    }
    EXPECT_EQ(count("—"), dashes);

    // Options change the series, not the rides.
    press(0, "Привести все Оси к нулю");
    press(0, "Данные по ВЫСОТЕ");
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(cache.rideTablesStarted(), 1);
    EXPECT_EQ(count("Найдено поездок: 2"), 1u);
}

TEST_F(RideSection, ARecordingWithoutStationSpeedSaysWhy) {
    DataSet still = test::makeRecording(400);
    for (Sample& s : still.decodedSamples) s[Sample::stationSpeed] = 0.0f;
    list.push_back(std::move(still));
    frame();
    open(0);
    EXPECT_EQ(count("Скорость от станции управления везде 0"), 1u);
    EXPECT_EQ(count("Vмакс, м/с"), 0u) << "no table";
    EXPECT_TRUE(bandsIn(0, 0).empty());
}

TEST_F(RideSection, ARowShowsItsRideInAllFourPlotsByTimeAndByHeight) {
    list.push_back(twoRides());
    frame();
    open(0);
    const std::vector<analysis::Ride> rides = ridesOf(list[0]);
    ASSERT_EQ(rides.size(), 2u);
    const std::vector<Sample>& d = list[0].decodedSamples;

    clickRow(1);
    const plot::Range second{d[rides[1].first][Sample::time], d[rides[1].last][Sample::time]};
    EXPECT_EQ(plotOf(0, 0).view.x(), second);
    for (int tab = 1; tab < 4; ++tab) {
        showTab(0, tab);
        EXPECT_EQ(plotOf(0, tab).view.x(), second) << kTitles[tab];
    }

    // By height: the lowest and highest height of the window, not its first and last.
    press(0, "Данные по ВЫСОТЕ");
    frame();
    clickRow(0);
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t i = rides[0].first; i <= rides[0].last; ++i) {
        low = std::min(low, static_cast<double>(d[i][Sample::height]));
        high = std::max(high, static_cast<double>(d[i][Sample::height]));
    }
    ASSERT_NEAR(high, 130.0, 1e-4);
    const plot::Range heights = plotOf(0, 3).view.x();
    EXPECT_NEAR(heights.min, low, 1e-4);
    EXPECT_NEAR(heights.max, high, 1e-4);
    showTab(0, 0);
    EXPECT_EQ(plotOf(0, 0).view.x(), heights);
}

TEST_F(RideSection, EachRidesWindowIsABandInTheTimePlotsOnly) {
    list.push_back(twoRides());
    frame();
    cache.waitForRides();
    frame();
    const std::vector<analysis::Ride> rides = ridesOf(list[0]);
    ASSERT_EQ(rides.size(), 2u);
    const std::vector<Sample>& d = list[0].decodedSamples;
    const auto expectBands = [&](int tab) {
        const std::vector<std::pair<float, float>> bands = bandsIn(0, tab);
        ASSERT_EQ(bands.size(), 2u) << kTitles[tab];
        for (std::size_t r = 0; r < 2; ++r) {
            EXPECT_NEAR(bands[r].first, pixelOf(0, tab, d[rides[r].first][Sample::time]), 1.0);
            EXPECT_NEAR(bands[r].second, pixelOf(0, tab, d[rides[r].last][Sample::time]), 1.0);
        }
    };
    expectBands(0);
    showTab(0, 3);
    expectBands(3);
    EXPECT_GE(count("1"), 1u);

    press(0, "Данные по ВЫСОТЕ");
    frame();
    frame();
    EXPECT_TRUE(bandsIn(0, 3).empty());
}

TEST_F(RideSection, ARecordingClosedWhileItsRidesAreFoundNeverShowsThemForTheNext) {
    // The analysis waits until the test lets it go; it tells the recordings apart by size.
    std::promise<void> release;
    struct Release {
        std::promise<void>& p;
        ~Release() {
            try {
                p.set_value();
            } catch (const std::future_error&) {
            }
        }
    } releaseAtEnd{release};
    std::shared_future<void> gate = release.get_future().share();
    analyser = [gate](const analysis::RideInput& input) {
        gate.wait();
        analysis::RideAnalysis result;
        result.noRides = input.time.size() == 40 ? analysis::NoRides::stationSpeedZero
                                                 : analysis::NoRides::allRunsTooShort;
        return result;
    };
    list.push_back(test::makeRecording(40));
    frame();
    gui->activate(itemId("Test", {0, kSection}));
    frame();
    EXPECT_EQ(count("Расчёт…"), 1u);

    press(0, "Закрыть график");
    list.push_back(test::makeRecording(30));  // at the same position
    frame();
    EXPECT_EQ(count("Расчёт…"), 1u);
    EXPECT_EQ(cache.rideTablesStarted(), 2);

    release.set_value();
    cache.waitForRides();
    frame();
    EXPECT_EQ(count("Скорость от станции управления выше 0 меньше 1 с подряд"), 1u);
    EXPECT_EQ(count("везде 0"), 0u) << "the closed recording's rides";
    EXPECT_EQ(count("Расчёт…"), 0u);
}

}  // namespace
}  // namespace trelvo
