// SPDX-License-Identifier: GPL-3.0-or-later
// The graph panel headless: a GUI context with the panels of a list of recordings in one
// full-display window, and helpers that find, click and read what they draw.
#pragma once

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/rides.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "support/recording.h"
#include "ui/graph_panels/compare_window.h"
#include "ui/graph_panels/graph_panel.h"
#include "ui/plot/axis.h"
#include "ui/plot/plot_internal.h"

namespace trelvo::test {

inline bool sameSeries(const SeriesSet& a, const SeriesSet& b) {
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
    RideAnalyser analyser = findRidesAndJoints;
    Workspace workspace{list, [this](const analysis::RideInput& input) { return analyser(input); }};
    SeriesCache& cache = workspace.recordings;
    std::vector<Export> exports;
    std::vector<std::size_t> drawn;  // positions drawn in the last frame
    SaveFileChooser chooser;         // stands in for the desktop's save dialog

    void SetUp() override { start(ImVec2(1280, 2400)); }

    void start(ImVec2 display) {
        gui.reset();
        gui.emplace(display);
        ASSERT_TRUE(useUiFont());
    }

    void frame() {
        gui->frame([this] { draw(); });
    }

    // One frame's drawing: every panel in a full-display window, then the comparison's.
    void draw() {
        drawn.clear();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        // Behind the windows over it when clicked, as the main panel is.
        ImGui::Begin("Test", nullptr,
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i].index = static_cast<int>(i);
            drawn.push_back(i);
            drawGraphPanel(
                workspace, i,
                [this](const SeriesSet& set, const std::string& name, bool h) {
                    exports.push_back({set, name, h});
                },
                chooser);
        }
        ImGui::End();
        drawCompareWindow(cache.comparison(), chooser);
    }

    // The identity under which the panel of the recording at `position` keeps its widgets.
    int idAt(std::size_t position) { return static_cast<int>(cache.recordingAt(position)); }
    int idAt(int position) { return idAt(static_cast<std::size_t>(position)); }

    void press(int index, const char* label) {
        gui->activate(itemId("Test", {idAt(index), label}));
        frame();
    }

    // The text of every window drawn in the last frame, the plots' child windows included.
    std::u32string shown() const { return shownGlyphs(); }

    std::size_t count(const std::string& text) const {
        return occurrences(shown(), glyphsOf(text));
    }
    // The centre of the first glyph of `text` where a window draws it.
    ImVec2 centreOf(const std::string& text) const {
        const std::optional<ImVec2> centre = shownCentre(text);
        if (!centre) ADD_FAILURE() << text << " is not drawn";
        return centre.value_or(ImVec2());
    }
};

inline constexpr const char* kTabs[] = {"Данные по акселерации", "Данные по угловые ускорениям",
                                        "Данные по наклонам", "Данные по звуку", "Вибрация"};
inline constexpr const char* kTitles[] = {"Акселерация", "Угловые ускорения", "Наклон", "Звук",
                                          "Вибрация"};
inline constexpr int kVibration = 4;  // the tab «Вибрация»

// The panel with helpers for its plots: finding them, showing a tab, their menu.
struct ChartPanel : GraphPanel {
    ImGuiID plotId(int recording, int tab) {
        return itemId("Test", {idAt(recording), "Tabs", kTabs[tab], kTitles[tab]});
    }
    const plot::PlotState& plotOf(int recording, int tab) {
        const plot::PlotState* found = plot::FindPlot(plotId(recording, tab));
        EXPECT_NE(found, nullptr);
        return *found;
    }
    void showTab(int recording, int tab) {
        gui->activate(itemId("Test", {idAt(recording), "Tabs", kTabs[tab]}));
        frame();
        frame();
    }
    // The screen x of value `x` in the plot of `tab`.
    float pixelOf(int recording, int tab, double x) {
        const plot::PlotState& p = plotOf(recording, tab);
        return static_cast<float>(
            plot::AxisMap{p.view.x(), p.plotArea.Min.x, p.plotArea.Max.x}.toPixel(x));
    }

    // Right-clicks the plot of `tab` at value `x` and picks `item` from its menu.
    void menu(int recording, int tab, double x, const char* item) {
        const float y = plotOf(recording, tab).plotArea.GetCenter().y;
        gui->click(
            ImVec2(pixelOf(recording, tab, x), y), [this] { draw(); }, 1);
        char popup[32];
        std::snprintf(popup, sizeof popup, "##Popup_%08x",
                      itemId("Test", {idAt(recording), "Tabs", kTabs[tab], "plot_menu"}));
        gui->activate(itemId(popup, {item}));
        frame();
        frame();
    }
};

}  // namespace trelvo::test
