// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and closing the long sample recording (50,000 samples, LIFT0003.DAT of the build's
// samples/) over and over in the headless shell: each round opens the file through the
// device tab, draws one frame of the whole shell (the new panel builds its series and plots)
// and presses the panel's close button. Reported: the time per round and the resident
// memory after 10 and after all rounds, which must stay level.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "device/dat_reader.h"
#include "sample_recordings/recording.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "ui/device_tab/device_tab.h"
#include "ui/graph_panels/graph_panel.h"

namespace trelvo {
namespace {

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_OpenCloseSoak(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("trelvo-soak-" + std::to_string(::getpid()) + "-LIFT0003.DAT");
    std::string error;
    if (!samples::writeRecording(file.string(), 3, 50000, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    test::GuiHarness gui(ImVec2(1280, 720));
    test::useUiFont();
    DataSetList& list = openDataSets();
    list.clear();
    DeviceTabState tab;
    Workspace workspace(list);
    const ShellPanels panels = applicationPanels(workspace);
    const auto size = [] { return ImVec2(1280, 720); };
    const auto frame = [&] { gui.frame([&] { drawMainPanel(panels, workspace, size); }); };
    frame();

    long rounds = 0;
    double after10 = 0;
    bool closedEveryTime = true;
    for (auto _ : state) {
        openRecording(tab, list, file.string());
        frame();
        // Each recording opened has an identity of its own, which scopes its panel's widgets.
        gui.activate(test::itemId(
            "Trelvo", {"main_tabs", "СОРК-1", static_cast<int>(workspace.recordings.recordingAt(0)),
                       "Закрыть график"}));
        frame();
        closedEveryTime = closedEveryTime && list.empty() && tab.fileLoaded;
        if (++rounds == 10) after10 = residentMegabytes();
    }
    state.counters["rss_after_10_MB"] = after10;
    state.counters["rss_after_all_MB"] = residentMegabytes();
    state.counters["rounds"] = static_cast<double>(rounds);
    if (!closedEveryTime) state.SkipWithError("a round did not open and close the recording");
    std::filesystem::remove(file);
}
BENCHMARK(BM_OpenCloseSoak)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trelvo

BENCHMARK_MAIN();
