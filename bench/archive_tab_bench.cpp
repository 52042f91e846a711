// SPDX-License-Identifier: GPL-3.0-or-later
// Headless frames of the tab «Архив»: the fleet table with N lifts (its rows drawn a screen at
// a time), and a lift's page whose history plot has V visits of R rides each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "ui/archive_tab/archive_tab.h"

namespace trelvo {
namespace {

// One frame of the tab in a full-display window.
void drawFrame(test::GuiHarness& gui, ArchiveTabState& tab, const ArchiveTabCollaborators& with) {
    gui.frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Bench", nullptr, ImGuiWindowFlags_NoSavedSettings);
        drawArchiveTab(tab, with);
        ImGui::End();
    });
}

// A fleet of `lifts` lifts, a third failing, a quarter with figures that grew.
std::vector<archive::LiftRow> fleetOf(int lifts) {
    std::vector<archive::LiftRow> fleet;
    for (int i = 0; i < lifts; ++i) {
        archive::LiftRow row;
        row.lift.id = std::to_string(10 + i % 89) + "-" + std::to_string(1000 + i);
        row.lift.address = "ул. Садовая, " + std::to_string(i) + ", подъезд 2";
        row.lift.ratedSpeed = 1.0 + 0.1 * (i % 7);
        row.visits = 1 + i % 5;
        row.lastVisit = std::chrono::year{2026} / 12 / (1 + i % 28);
        row.lastVerdict = i % 3 == 0 ? "fail" : "pass";
        if (i % 4 == 0) row.growing = {"x_pp_max", "v_max"};
        fleet.push_back(std::move(row));
    }
    return fleet;
}

// Makes `tab` stand as once the archive was read: nothing is read in the frames measured.
void markRead(ArchiveTabState& tab) {
    useArchive(tab, "");
    tab.fleetAsked = true;
}

void BM_ArchiveFleetFrame(benchmark::State& state) {
    test::GuiHarness gui(ImVec2(1280, 720));
    test::useUiFont();
    ArchiveTabState tab;
    markRead(tab);
    tab.lifts = fleetOf(static_cast<int>(state.range(0)));
    tab.shown = filterFleet(tab.lifts, "");
    const ArchiveTabCollaborators with;
    drawFrame(gui, tab, with);
    drawFrame(gui, tab, with);
    for (auto _ : state) {
        drawFrame(gui, tab, with);
    }
    state.counters["vertices"] = gui.drawData()->TotalVtxCount;
}
BENCHMARK(BM_ArchiveFleetFrame)
    ->ArgNames({"lifts"})
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// A click on a heading of the fleet table: N lifts sorted by one column (C, FleetColumn:
// 0 the registration number, 1 the address), from the order of another.
void BM_SortFleet(benchmark::State& state) {
    std::vector<archive::LiftRow> lifts = fleetOf(static_cast<int>(state.range(0)));
    const auto column = static_cast<FleetColumn>(state.range(1));
    bool ascending = true;
    for (auto _ : state) {
        sortFleet(lifts, column, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortFleet)
    ->ArgNames({"lifts", "column"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The history plot alone, in a frame, with its lines made: V visits a month apart of R rides.
void BM_HistoryPlotFrame(benchmark::State& state) {
    test::GuiHarness gui(ImVec2(1280, 720));
    test::useUiFont();
    const auto visits = static_cast<int>(state.range(0));
    const auto rides = static_cast<int>(state.range(1));
    const analysis::RideFigure& figure = *analysis::findRideFigure("x_pp_max");
    const auto column = static_cast<std::size_t>(&figure - analysis::rideFigures().data());
    std::vector<VisitRides> visitRides;
    std::vector<archive::HistoryRow> history;
    for (int v = 0; v < visits; ++v) {
        const std::chrono::year_month_day date =
            std::chrono::year{2025} / std::chrono::month(static_cast<unsigned>(1 + v % 12)) /
            (1 + v / 12);
        VisitRides visit{date, {}};
        for (int r = 0; r < rides; ++r) {
            archive::StoredRide ride;
            ride.values.resize(analysis::rideFigures().size());
            ride.values[column] = 5.0 + (r * 7 + v) % 11;
            visit.rides.push_back(std::move(ride));
        }
        visitRides.push_back(std::move(visit));
        archive::HistoryRow row;
        row.date = date;
        row.figure = figure.name;
        row.summary.median = 10.0;
        row.limitMax = 15.0;
        history.push_back(row);
    }
    const HistoryLines lines = historyLines(figure, visitRides, history);
    HistoryPlotState plot;
    plot.figure = 0;
    for (std::size_t i = 0; i < historyFigures().size(); ++i) {
        if (historyFigures()[i] == &figure) plot.figure = i;
    }
    refitHistory(plot);
    const SaveFileChooser noDialog;
    const auto frame = [&] {
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("Bench", nullptr, ImGuiWindowFlags_NoSavedSettings);
            drawHistoryPlot(plot, lines, "12-3456", noDialog);
            ImGui::End();
        });
    };
    frame();
    frame();
    for (auto _ : state) {
        frame();
    }
    state.counters["points"] = static_cast<double>(lines.rideDays.size());
    state.counters["vertices"] = gui.drawData()->TotalVtxCount;
}
BENCHMARK(BM_HistoryPlotFrame)
    ->ArgNames({"visits", "rides"})
    ->Args({20, 40})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace trelvo
BENCHMARK_MAIN();
