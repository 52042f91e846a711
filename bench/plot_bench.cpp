// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of a full-width plot of five lines, drawn headless: the CPU time per frame and
// the vertices the plot puts into its draw list, against the vertices that drawing every
// point would take. Each case is drawn as a caller that does not say whether its data changed
// would, and as the graph panel does, which gives each line's data an id that stays the same
// while its series does; the latter also while the user pans a zoomed-in view, so that the
// view changes in every frame. (Panning the fitted view costs what drawing without ids does.)
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/gui_harness.h"
#include "ui/plot/line.h"
#include "ui/plot/plot.h"
#include "ui/plot/plot_internal.h"

namespace {

using namespace trelvo;

struct SeriesPoint {
    float value;
    float position;
};

constexpr int kLines = 5;
const ImVec4 kColors[kLines] = {
    {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 0, 1, 2}, {0, 1, 1, 2}, {1, 0, 1, 2}};

// A full ring of `n` noisy samples whose oldest is a third of the way in, positioned by
// time (10 ms apart) or by the height of a cab going up and down 50 m, read with a noise of
// `heightNoise` metres from peak to peak.
std::vector<std::vector<SeriesPoint>> makeLines(int n, bool byHeight, float heightNoise) {
    std::vector<std::vector<SeriesPoint>> lines(kLines, std::vector<SeriesPoint>(n));
    std::uint32_t seed = 1;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) - 0.5f;
    };
    const int oldest = n / 3;
    for (int l = 0; l < kLines; ++l) {
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i);
            const float value = std::sin(t * 0.0005f * static_cast<float>(l + 1)) + 0.3f * noise();
            const float phase = static_cast<float>(i % 40000) / 20000.0f;
            const float position =
                byHeight ? 50.0f * (phase < 1 ? phase : 2 - phase) + heightNoise * noise()
                         : t * 10.0f;
            lines[static_cast<std::size_t>(l)][static_cast<std::size_t>((oldest + i) % n)] = {
                value, position};
        }
    }
    return lines;
}

// How the lines are given.
enum class Mode {
    NoIds,      // without data ids: the data is read in every frame
    StableIds,  // with data ids that stay the same, the view too
    Panning,    // with data ids that stay the same, zoomed in about 6 times and panned by a few
                // pixels in every frame
};

void drawHost(const std::vector<std::vector<SeriesPoint>>& lines, int offset, bool ids,
              ImGuiID* id) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("Trelvo", nullptr,
                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    *id = ImGui::GetID("Акселерация");
    if (plot::BeginPlot("Акселерация", ImVec2(-1, 0))) {
        plot::SetupAxisFormat(plot::Axis::X1, "%g мс");
        plot::SetupAxisFormat(plot::Axis::Y1, "%g м/c^2");
        plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
        for (int l = 0; l < kLines; ++l) {
            const auto& points = lines[static_cast<std::size_t>(l)];
            plot::SetNextLineStyle(kColors[l], 2.0f);
            if (ids) {
                plot::SetNextLineDataId(static_cast<std::uint64_t>(l) + 1);
            }
            plot::PlotLine(("Линия " + std::to_string(l)).c_str(), &points[0].position,
                           &points[0].value, static_cast<int>(points.size()), 0, offset,
                           sizeof(SeriesPoint));
        }
        plot::EndPlot();
    }
    ImGui::End();
}

// The vertices that AddPolyline would make for every point of the lines, undecimated, with
// the plot window's draw list settings. (Counted rather than drawn: ImGui 1.86 takes its
// temporary normals from the stack, which a million points overflow. The plot tests check
// the count against AddPolyline itself.)
std::int64_t undecimatedVertices(const std::vector<std::vector<SeriesPoint>>& lines,
                                 const ImDrawList& plotList) {
    std::int64_t vertices = 0;
    for (const auto& points : lines) {
        vertices += plot::polylineVertices(static_cast<int>(points.size()), plotList.Flags,
                                           plotList._FringeScale, 2.0f);
    }
    return vertices;
}

void plotFrame(benchmark::State& state, bool byHeight, Mode mode) {
    const int n = static_cast<int>(state.range(0));
    const float heightNoise = byHeight ? static_cast<float>(state.range(1)) / 100.0f : 0.0f;
    const auto lines = makeLines(n, byHeight, heightNoise);
    const int offset = n / 3;
    test::GuiHarness gui(ImVec2(1280, 720));
    ImGuiID id = 0;
    const auto draw = [&] { drawHost(lines, offset, mode != Mode::NoIds, &id); };
    gui.frame(draw);  // fits the view to the data
    gui.frame(draw);
    const plot::PlotState& plot = *plot::FindPlot(id);
    const ImVec2 grab = plot.plotArea.GetCenter();
    if (mode == Mode::Panning) {
        gui.mouseMove(grab);
        gui.frame(draw);
        gui.mouseWheel(8.0f);
        gui.frame(draw);
        gui.mouseButton(ImGuiMouseButton_Left, true);
        gui.frame(draw);
    }
    int step = 0;
    for (auto _ : state) {
        if (mode == Mode::Panning) {
            // Back and forth by 200 pixels, 4 pixels a frame.
            const int phase = step++ % 100;
            const float shift = 4.0f * static_cast<float>(phase < 50 ? phase : 100 - phase);
            gui.mouseMove(ImVec2(grab.x + shift, grab.y));
        }
        gui.frame(draw);
    }
    const ImDrawList* plotList = nullptr;
    for (int i = 0; i < gui.drawData()->CmdListsCount; ++i) {
        if (gui.drawData()->CmdLists[i]->VtxBuffer.Size == plot.vertices) {
            plotList = gui.drawData()->CmdLists[i];
        }
    }
    const std::int64_t undecimated = plotList ? undecimatedVertices(lines, *plotList) : -1;
    state.counters["plot_width_px"] = plot.plotArea.GetWidth();
    state.counters["vertices"] = plot.vertices;
    state.counters["line_points_drawn"] = plot.linePointsDrawn;
    state.counters["undecimated_vertices"] = static_cast<double>(undecimated);
    state.counters["lines_decimated"] = plot.linesDecimated;
}

// The same frame without the plot: what the window and the GUI library cost alone.
void emptyFrame(benchmark::State& state) {
    test::GuiHarness gui(ImVec2(1280, 720));
    const auto draw = [] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Trelvo", nullptr, ImGuiWindowFlags_NoSavedSettings);
        ImGui::End();
    };
    gui.frame(draw);
    for (auto _ : state) {
        gui.frame(draw);
    }
}

void BM_PlotFrameByTime(benchmark::State& state) { plotFrame(state, false, Mode::NoIds); }
void BM_PlotFrameByHeight(benchmark::State& state) { plotFrame(state, true, Mode::NoIds); }
void BM_PlotFrameByTimeStableIds(benchmark::State& state) {
    plotFrame(state, false, Mode::StableIds);
}
void BM_PlotFrameByHeightStableIds(benchmark::State& state) {
    plotFrame(state, true, Mode::StableIds);
}
void BM_PlotFrameByTimePanning(benchmark::State& state) { plotFrame(state, false, Mode::Panning); }
void BM_PlotFrameByHeightPanning(benchmark::State& state) { plotFrame(state, true, Mode::Panning); }
void BM_EmptyFrame(benchmark::State& state) { emptyFrame(state); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
void byTime(benchmark::internal::Benchmark* b) {
    b->ArgName("points")->Arg(5000)->Arg(50000)->Arg(200000)->Arg(1000000)->Unit(
        benchmark::kMillisecond);
}
// Height read to within 2 cm, and a height jumping about by 50 cm (about 12 pixels) from
// sample to sample, which leaves few runs in one column to collapse.
void byHeight(benchmark::internal::Benchmark* b) {
    b->ArgNames({"points", "noise_cm"})
        ->Args({50000, 2})
        ->Args({1000000, 2})
        ->Args({50000, 50})
        ->Args({1000000, 50})
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PlotFrameByTime)->Apply(byTime);
BENCHMARK(BM_PlotFrameByTimeStableIds)->Apply(byTime);
BENCHMARK(BM_PlotFrameByTimePanning)->Apply(byTime);
BENCHMARK(BM_PlotFrameByHeight)->Apply(byHeight);
BENCHMARK(BM_PlotFrameByHeightStableIds)->Apply(byHeight);
BENCHMARK(BM_PlotFrameByHeightPanning)->Apply(byHeight);

}  // namespace

BENCHMARK_MAIN();
