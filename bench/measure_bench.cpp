// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring: the figures between two markers, the spectrum, and whole frames of the main
// panel with ten 50,000-sample recordings whose markers are set and figures shown.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analysis/range_stats.h"
#include "analysis/spectrum.h"
#include "app/shell.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "support/recording.h"
#include "ui/graph_panels/graph_panel.h"

namespace trelvo {
namespace {

std::vector<SeriesPoint> ride(int n) {
    std::vector<SeriesPoint> points(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        points[static_cast<std::size_t>(i)] = {
            static_cast<float>(9.81 + 0.12 * std::sin(2 * 3.14159265358979 * 5.3 * i * 0.01)),
            10.0f * static_cast<float>(i)};
    }
    return points;
}

// Marker B moved to a new place on every iteration, across the whole line.
void BM_FiguresOfAMovedMarker(benchmark::State& state) {
    const std::vector<SeriesPoint> points = ride(50000);
    const analysis::PointRun run{&points[0].position, &points[0].value, 50000, 12345,
                                 static_cast<int>(sizeof(SeriesPoint))};
    double b = 0;
    for (auto _ : state) {
        b = b >= 500000 ? 0 : b + 997;
        benchmark::DoNotOptimize(analysis::rangeStats(run, 1000.0, b));
    }
}
BENCHMARK(BM_FiguresOfAMovedMarker)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_Spectrum(benchmark::State& state) {
    const std::vector<SeriesPoint> points = ride(static_cast<int>(state.range(0)));
    std::vector<float> values;
    for (const SeriesPoint& p : points) values.push_back(p.value);
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::amplitudeSpectrum(values, 0.01));
    }
}
BENCHMARK(BM_Spectrum)->Arg(50000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Frames of the main panel at the window's starting size with ten recordings open, both
// markers set on each and their figures shown; with `moving`, marker B of the first
// recording moves on every frame, so its figures are computed again.
void measuringFrame(benchmark::State& state, bool moving) {
    test::GuiHarness gui(ImVec2(1280, 720));
    test::useUiFont();
    DataSetList list;
    for (int i = 0; i < 10; ++i) list.push_back(test::makeRecording(50000));
    Workspace workspace(list);
    SeriesCache& cache = workspace.recordings;
    ShellPanels panels;
    panels.drawDeviceTab = [] {};
    panels.drawGraphPanel = [&](std::size_t position) {
        drawGraphPanel(workspace, position, [](const SeriesSet&, const std::string&, bool) {});
    };
    const auto size = [] { return ImVec2(1280, 720); };
    const auto frame = [&] { gui.frame([&] { drawMainPanel(panels, workspace, size); }); };
    frame();  // the first frame builds every recording's series
    for (std::size_t i = 0; i < list.size(); ++i) {
        cache.panelFor(i).measure.markers[0] = 10000;
        cache.panelFor(i).measure.markers[1] = 150000;
    }
    frame();
    frame();
    const int computedBefore = cache.panelFor(0).measure.figuresComputed;
    double b = 150000;
    for (auto _ : state) {
        if (moving) {
            b = b >= 240000 ? 20000 : b + 997;
            cache.panelFor(0).measure.markers[1] = b;
        }
        frame();
    }
    state.counters["figures_computed"] =
        static_cast<double>(cache.panelFor(0).measure.figuresComputed - computedBefore);
    state.counters["figure_lines"] = static_cast<double>(cache.panelFor(0).measure.figures.size());
}

void BM_MeasuringFrame(benchmark::State& state) { measuringFrame(state, false); }
void BM_MeasuringFrameMovingMarker(benchmark::State& state) { measuringFrame(state, true); }
BENCHMARK(BM_MeasuringFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MeasuringFrameMovingMarker)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace trelvo

BENCHMARK_MAIN();
