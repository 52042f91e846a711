// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing rides: a frame of the window «Сравнение поездок» with 8 rides of 6,000 samples
// each whose data is made, and what ticking one ride makes: its signals and overlay, and the
// filtering of its recording when it is the recording's first ride ticked.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/trips.h"
#include "device/decode.h"
#include "sample_recordings/recording.h"
#include "series/compared_rides.h"
#include "support/drawn_text.h"
#include "support/gui_harness.h"
#include "ui/graph_panels/compare_window.h"
#include "ui/plot/plot_internal.h"

namespace trelvo {
namespace {

using analysis::test::addSine;
using analysis::test::addTrip;
using analysis::test::atRest;

// Eight trips by turns up and down, each ride's window 6,000 samples (a minute), with
// vibration on every axis: 48,400 samples in all.
struct LongRides {
    analysis::RideInput input = atRest(48'400);
    std::vector<analysis::Ride> rides;

    LongRides() {
        for (int r = 0; r < 8; ++r) {
            addTrip(input, 400 + static_cast<std::size_t>(r) * 6000, 0.8, 50.0, r % 2 ? -1 : 1);
        }
        addSine(input.accelX, 0.05, 1.6);
        addSine(input.accelY, 0.02, 3.1);
        addSine(input.accelZ, 0.03, 5.3);
        rides = analysis::analyseRides(input).rides;
        if (rides.size() != 8) throw std::runtime_error("not eight rides");
    }
};

const LongRides& longRides() {
    static const LongRides recording;
    return recording;
}

// Frames of the comparison window alone, at the main window's starting size, all 8 rides
// ticked and the speed tab shown. The counter "lines_read" is how many lines had their data
// read again in the last frame (none while nothing changes).
void BM_CompareWindowFrame(benchmark::State& state) {
    const LongRides& recording = longRides();
    test::GuiHarness gui(ImVec2(1280, 720));
    test::useUiFont();
    Comparison comparison;
    for (const analysis::Ride& ride : recording.rides) {
        comparison.rides.add({1, ride.number}, "LIFT0001.DAT", ride,
                             [&] { return recording.input; });
    }
    const auto frame = [&] { gui.frame([&] { drawCompareWindow(comparison, nullptr); }); };
    for (int i = 0; i < 3; ++i) frame();  // the first frames fit the plot and size the table
    for (auto _ : state) {
        frame();
    }
    const plot::PlotState* speed = plot::FindPlot(ImHashStr(
        "Скорость", 0,
        ImHashStr("Скорость", 0, ImHashStr("compare_tabs", 0, ImHashStr("Сравнение поездок")))));
    state.counters["ride_samples"] = static_cast<double>(comparison.rides.rides()[0].time.size());
    state.counters["lines_read"] = speed != nullptr ? speed->linesDecimated : -1;
}
BENCHMARK(BM_CompareWindowFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Ticking one more ride of a recording that has one ticked already: its signals cut from
// the recording's filtered signals and narrowed for the plots.
void BM_TickingARide(benchmark::State& state) {
    const LongRides& recording = longRides();
    RideComparison comparison;
    const auto input = [&] { return recording.input; };
    comparison.add({1, 1}, "LIFT0001.DAT", recording.rides[0], input);
    for (auto _ : state) {
        comparison.add({1, 2}, "LIFT0001.DAT", recording.rides[1], input);
        comparison.remove({1, 2});
    }
    state.counters["ride_samples"] =
        static_cast<double>(recording.rides[1].last - recording.rides[1].first + 1);
}
BENCHMARK(BM_TickingARide)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Ticking the first ride of a 50,000-sample recording of round trips (as long as the
// longest sample recording): its ride input made from its samples and filtered, then the
// ride's signals as above.
void BM_TickingTheFirstRideOfARecording(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "compare-bench-XXXXXX");
    if (::mkdtemp(folder.data()) == nullptr) throw std::runtime_error("no temporary folder");
    const std::string path = folder + "/LIFT.DAT";
    std::string error;
    if (!samples::writeRecording(path, 3, 50'000, error)) throw std::runtime_error(error);
    const std::vector<Sample> decoded = decodeFile(path);
    std::filesystem::remove_all(folder);
    const analysis::Ride ride = analysis::analyseRides(analysis::rideInputOf(decoded)).rides.at(0);
    RideComparison comparison;
    for (auto _ : state) {
        comparison.add({1, 1}, "LIFT.DAT", ride, [&] { return analysis::rideInputOf(decoded); });
        comparison.clear();
    }
    state.counters["samples"] = static_cast<double>(decoded.size());
}
BENCHMARK(BM_TickingTheFirstRideOfARecording)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace trelvo

BENCHMARK_MAIN();
