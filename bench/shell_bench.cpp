// SPDX-License-Identifier: GPL-3.0-or-later
// One headless frame of the real shell and panels with N recordings of S samples open (50,000
// samples, and 6,000: a minute's ride), at the window's starting size, each panel showing
// its tab T (0, the first; 4, «Вибрация»).
#include <benchmark/benchmark.h>
#include <imgui_internal.h>

#include <stdexcept>
#include <string>

#include "analysis/rides.h"
#include "app/shell.h"
#include "sample_recordings/recording.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "support/recording.h"
#include "support/temp_dir.h"
#include "ui/graph_panels/graph_panel.h"

namespace trelvo {
namespace {

// What the panel of the recording at `position` scopes its widgets by.
int panelId(Workspace& workspace, int position) {
    return static_cast<int>(workspace.recordings.recordingAt(static_cast<std::size_t>(position)));
}

void BM_ShellFrame(benchmark::State& state) {
    test::GuiHarness gui(ImVec2(1280, 720));
    test::useUiFont();
    DataSetList& list = openDataSets();
    list.clear();
    for (int i = 0; i < state.range(0); ++i) {
        list.push_back(test::makeRecording(static_cast<std::size_t>(state.range(1))));
    }
    Workspace workspace(list);
    const ShellPanels panels = applicationPanels(workspace);
    const auto size = [] { return ImVec2(1280, 720); };
    const auto frame = [&] { gui.frame([&] { drawMainPanel(panels, workspace, size); }); };
    frame();  // the first frame builds every recording's series
    const int tab = static_cast<int>(state.range(2));
    if (tab != 0) {
        // As a click on the tab leaves it: chosen in the next frame's layout.
        for (int i = 0; i < state.range(0); ++i) {
            ImGuiTabBar* tabs = GImGui->TabBars.GetByKey(
                test::itemId("Trelvo", {"main_tabs", "СОРК-1", panelId(workspace, i), "Tabs"}));
            if (tabs == nullptr) {
                state.SkipWithError("no tab bar");
                return;
            }
            tabs->NextSelectedTabId = test::itemId(
                "Trelvo", {"main_tabs", "СОРК-1", panelId(workspace, i), "Tabs", "Вибрация"});
        }
        frame();
        std::u32string shown;
        for (ImGuiWindow* w : GImGui->Windows) {
            if (w->Active) shown += test::drawnGlyphs(*w->DrawList).glyphs;
        }
        if (test::occurrences(shown, test::glyphsOf("Фильтр ISO")) == 0) {
            state.SkipWithError("the tab «Вибрация» is not shown");
            return;
        }
    }
    frame();
    int vertices = 0;
    for (auto _ : state) {
        frame();
        vertices = gui.drawData()->TotalVtxCount;
    }
    state.counters["vertices"] = vertices;
    list.clear();
}
BENCHMARK(BM_ShellFrame)
    ->ArgNames({"recordings", "samples", "tab"})
    ->Args({1, 50000, 0})
    ->Args({10, 50000, 0})
    ->Args({10, 6000, 0})
    ->Args({10, 50000, 4})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The same with N sample recordings of elevator round trips on a display H pixels high (at
// 8000 every panel is in view), once their ride tables are made, with each recording's
// section «Качество поездок» open (O = 1) or closed (O = 0).
void BM_ShellFrameWithRideTables(benchmark::State& state) {
    const ImVec2 display(1280, static_cast<float>(state.range(1)));
    test::GuiHarness gui(display);
    test::useUiFont();
    const test::TempDir folder;
    DataSetList& list = openDataSets();
    list.clear();
    for (int i = 0; i < state.range(0); ++i) {
        const std::string path = (folder.path() / ("LIFT" + std::to_string(i) + ".DAT")).string();
        std::string error;
        if (!samples::writeRecording(path, static_cast<std::uint64_t>(i + 1), 50000, error)) {
            throw std::runtime_error(error);
        }
        list.push_back(loadRecording(path));
    }
    Workspace workspace(list);
    const ShellPanels panels = applicationPanels(workspace);
    const auto size = [display] { return display; };
    const auto frame = [&] { gui.frame([&] { drawMainPanel(panels, workspace, size); }); };
    frame();  // builds the series and starts the ride tables
    // Every section open, as a click on its header leaves it, the ones out of view included.
    ImGuiWindow* main = ImGui::FindWindowByName("Trelvo");
    for (int i = 0; i < state.range(0); ++i) {
        main->StateStorage.SetInt(
            test::itemId("Trelvo",
                         {"main_tabs", "СОРК-1", panelId(workspace, i), "Качество поездок"}),
            static_cast<int>(state.range(2)));
    }
    workspace.recordings.waitForRides();
    frame();
    frame();
    std::u32string shown;
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active) shown += test::drawnGlyphs(*w->DrawList).glyphs;
    }
    const auto tables = test::occurrences(shown, test::glyphsOf("Найдено поездок"));
    if ((tables > 0) != (state.range(2) != 0)) {
        state.SkipWithError("the ride tables are not shown as asked");
        return;
    }
    state.counters["tables_shown"] = static_cast<double>(tables);
    for (auto _ : state) {
        frame();
    }
    state.counters["rides"] = static_cast<double>(
        analysis::analyseRides(analysis::rideInputOf(list[0].decodedSamples)).rides.size());
    list.clear();
}
BENCHMARK(BM_ShellFrameWithRideTables)
    ->ArgNames({"recordings", "height", "open"})
    ->Args({10, 720, 1})
    ->Args({10, 8000, 0})
    ->Args({10, 8000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace trelvo

BENCHMARK_MAIN();
