// SPDX-License-Identifier: GPL-3.0-or-later
// The plot series of a long recording, the lines of its vibration tab, and its report file
// against a plain write of as many bytes into the same folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "device/motion.h"
#include "report/report_export.h"
#include "series/plot_series.h"
#include "series/vibration_series.h"

namespace {

using namespace trelvo;
namespace fs = std::filesystem;

constexpr std::size_t recordingSamples = 50000;

// A recording shaped like the recorder's: readings quantised as the device stores them (16-bit
// raws in physical units, heights in tenths of a metre, sound as integer readings), and the
// motion computed from them as a loaded recording has it.
DataSet makeLongRecording() {
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0.0f, 300.0f);
    DataSet d;
    d.decodedSamples.resize(recordingSamples);
    for (std::size_t i = 0; i < recordingSamples; ++i) {
        Sample& s = d.decodedSamples[i];
        const float t = static_cast<float>(i) * 0.01f;
        const auto raw = [&](float level) { return std::round(level + noise(random)) / 32768.0f; };
        s[Sample::time] = static_cast<float>(i * 2 + 1000) * 0.005f;
        s[Sample::accelX] = raw(200.0f * std::sin(t)) * 16.0f * 9.8f;
        s[Sample::accelZ] = raw(2048.0f) * 16.0f * 9.8f;
        s[Sample::accelY] = raw(100.0f * std::cos(t)) * 16.0f * 9.8f;
        s[Sample::temperature] = std::round(-3000.0f + t) / 32768.0f * 96.38f + 36.53f;
        s[Sample::angularRateX] = raw(0.0f) * 2000.0f;
        s[Sample::angularRateZ] = raw(0.0f) * 2000.0f;
        s[Sample::angularRateY] = raw(0.0f) * 2000.0f;
        s[Sample::tiltX] = raw(50.0f) * 180.0f;
        s[Sample::tiltZ] = raw(-50.0f) * 180.0f;
        s[Sample::tiltY] = raw(0.0f) * 180.0f;
        const auto decimetres = static_cast<int>(i / 40);
        s[Sample::heightTenths] = static_cast<float>(decimetres % 10);
        s[Sample::heightMetres] = static_cast<float>(decimetres / 10 % 256);
        s[Sample::height] = s[Sample::heightTenths] / 10.0f + s[Sample::heightMetres];
        s[Sample::stationSpeed] = static_cast<float>(i / 500 % 20) / 10.0f;
        s[Sample::sound] = std::round(2000.0f + noise(random));
    }
    d.motionSamples = computeMotion(d.decodedSamples);
    return d;
}

const DataSet& longRecording() {
    static const DataSet recording = makeLongRecording();
    return recording;
}

fs::path benchFolder() {
    static const fs::path folder = [] {
        fs::path p =
            fs::temp_directory_path() / ("trelvo-series-bench-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

void BM_BuildSeries(benchmark::State& state) {
    const DataSet& d = longRecording();
    for (auto _ : state) {
        SeriesSet set = buildSeries(d);
        benchmark::DoNotOptimize(set[32].points.data());
    }
    state.counters["points"] = 33.0 * static_cast<double>(recordingSamples - 2);
}
BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond);

// The three lines of the vibration tab of the long recording, as recorded (first argument 0)
// and with the ISO filter (1), made as the panel makes them when the recording or the option
// changes: into the lines made before (second argument 1), as a cache that keeps them does, or
// into new ones (0).
void BM_BuildVibrationSeries(benchmark::State& state) {
    const DataSet& d = longRecording();
    const bool iso = state.range(0) == 1;
    const bool reuse = state.range(1) == 1;
    VibrationSeries kept = buildVibrationSeries(d, iso);
    for (auto _ : state) {
        if (reuse) {
            buildVibrationSeries(d, iso, kept);
            benchmark::DoNotOptimize(kept[0].points.data());
        } else {
            VibrationSeries lines = buildVibrationSeries(d, iso);
            benchmark::DoNotOptimize(lines[0].points.data());
        }
    }
    state.counters["points"] = 3.0 * static_cast<double>(recordingSamples - 2);
}
BENCHMARK(BM_BuildVibrationSeries)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

const SeriesSet& longSeries() {
    static const SeriesSet set = buildSeries(longRecording());
    return set;
}

// The size of the report of the long recording.
std::uintmax_t reportBytes() {
    static const std::uintmax_t size = [] {
        const fs::path file = benchFolder() / "size.json";
        std::string error;
        writeReportFile(longSeries(), file.string(), false, error);
        const std::uintmax_t bytes = fs::file_size(file);
        fs::remove(file);
        return bytes;
    }();
    return size;
}

// Each iteration writes a new file: the one of the previous iteration is removed beforehand,
// outside the measured time, so that neither write pays for replacing an earlier file.
void BM_WriteReport(benchmark::State& state) {
    const SeriesSet& set = longSeries();
    const fs::path file = benchFolder() / "PDFexport.json";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(file);
        state.ResumeTiming();
        std::string error;
        if (!writeReportFile(set, file.string(), false, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reportBytes()));
    state.counters["MB"] = static_cast<double>(reportBytes()) / 1e6;
    fs::remove(file);
}
BENCHMARK(BM_WriteReport)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(3.0);

// The same number of bytes, made beforehand, written plainly to a new file of the same folder
// and closed.
void BM_WritePlainBytes(benchmark::State& state) {
    const std::string bytes(reportBytes(), 'x');
    const fs::path file = benchFolder() / "plain.bin";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(file);
        state.ResumeTiming();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            state.SkipWithError("writing failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reportBytes()));
    fs::remove(file);
}
BENCHMARK(BM_WritePlainBytes)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(benchFolder());
    return 0;
}
