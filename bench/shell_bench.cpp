// One headless frame of the real shell and panels with N recordings of 50,000 samples open,
// at the window's starting size.
#include <benchmark/benchmark.h>

#include "app/shell.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "support/recording.h"

namespace trelvo {
namespace {

void BM_ShellFrame(benchmark::State& state) {
    test::GuiHarness gui(ImVec2(1280, 720));
    test::useUiFont();
    DataSetList& list = openDataSets();
    list.clear();
    for (int i = 0; i < state.range(0); ++i) list.push_back(test::makeRecording(50000));
    const ShellPanels panels = applicationPanels();
    const auto size = [] { return ImVec2(1280, 720); };
    const auto frame = [&] { gui.frame([&] { drawMainPanel(panels, list, size); }); };
    frame();  // the first frame builds every recording's series
    frame();
    int vertices = 0;
    for (auto _ : state) {
        frame();
        vertices = gui.drawData()->TotalVtxCount;
    }
    state.counters["vertices"] = vertices;
    list.clear();
}
BENCHMARK(BM_ShellFrame)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace trelvo

BENCHMARK_MAIN();
