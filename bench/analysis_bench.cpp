// SPDX-License-Identifier: GPL-3.0-or-later
// The ride analysis against what opening a recording costs anyway and alone, and with the
// rides found without the station (from the height, from the acceleration), the guide-rail
// joints against the ride analysis, an archive worker's analysis of recording after recording
// in fresh and in kept arrays, one ride's signals and the filtering they are cut from,
// and the rides format of trelvo-export over many recordings with one worker against one per
// core, and without against with the verdicts of a requirements file.
//
// All use the sample recordings of elevator round trips that the build also writes.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "acceptance/requirements.h"
#include "analysis/figures.h"
#include "analysis/joints.h"
#include "analysis/ride_signals.h"
#include "analysis/rides.h"
#include "device/decode.h"
#include "device/motion.h"
#include "sample_recordings/recording.h"
#include "timing.h"
#include "trelvo_export/rides.h"

namespace {

using trelvo::bench::Clock;
using trelvo::bench::millisecondsSince;
using trelvo::bench::processMilliseconds;
using trelvo::bench::threadMilliseconds;

// A folder of this run's own, removed when the program ends.
const std::filesystem::path& benchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "analysis-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

struct RemoveFolder {
    ~RemoveFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(benchFolder(), ignored);
    }
} removeFolder;

std::string sampleRecording(const std::string& name, std::uint64_t seed, std::size_t samples,
                            trelvo::samples::Wiring wiring = {}) {
    const std::string path = (benchFolder() / name).string();
    std::string error;
    if (!trelvo::samples::writeRecording(path, seed, samples, error, 1.0, wiring)) {
        throw std::runtime_error(error);
    }
    return path;
}

// Decoding a 1,000,000-sample recording and computing its motion, as opening it does, and
// then analysing its rides, both in processor time of the thread. The counter "ratio" is the
// analysis time over the opening time.
void BM_RidesOfAMillionSamplesAgainstOpening(benchmark::State& state) {
    static const std::string path = sampleRecording("million.DAT", 7, 1'000'000);
    double opening = 0.0;
    double analysing = 0.0;
    std::size_t rides = 0;
    for (auto _ : state) {
        double start = threadMilliseconds();
        const std::vector<trelvo::Sample> decoded = trelvo::decodeFile(path);
        const std::vector<trelvo::Sample> motion = trelvo::computeMotion(decoded);
        benchmark::DoNotOptimize(motion.data());
        opening += threadMilliseconds() - start;

        start = threadMilliseconds();
        const auto analysis =
            trelvo::analysis::analyseRides(trelvo::analysis::rideInputOf(decoded));
        benchmark::DoNotOptimize(analysis.rides.data());
        analysing += threadMilliseconds() - start;
        rides = analysis.rides.size();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = opening / n;
    state.counters["rides_ms"] = analysing / n;
    state.counters["ratio"] = analysing / opening;
    state.counters["rides"] = static_cast<double>(rides);
}
BENCHMARK(BM_RidesOfAMillionSamplesAgainstOpening)->Unit(benchmark::kMillisecond);

// The ride analysis alone of a 1,000,000-sample recording whose input is made already.
void BM_AnalyseRidesOfAMillionSamples(benchmark::State& state) {
    static const std::string path = sampleRecording("million-only.DAT", 7, 1'000'000);
    static const trelvo::analysis::RideInput input =
        trelvo::analysis::rideInputOf(trelvo::decodeFile(path));
    double analysing = 0.0;
    for (auto _ : state) {
        const double start = threadMilliseconds();
        const auto analysis = trelvo::analysis::analyseRides(input);
        benchmark::DoNotOptimize(analysis.rides.data());
        analysing += threadMilliseconds() - start;
    }
    state.counters["rides_ms"] = analysing / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AnalyseRidesOfAMillionSamples)->Unit(benchmark::kMillisecond);

// The ride analysis of one 1,000,000-sample recording written three ways: as recorded, the
// rides found from the station's speed; without the station, from the height; and without the
// station and with the height still, from the acceleration. In processor time of the thread,
// taking turns; the counters "height_ratio" and "acceleration_ratio" are each over the station's.
void BM_RidesOfAMillionSamplesWithoutTheStation(benchmark::State& state) {
    const auto inputOf = [](const char* name, trelvo::samples::Wiring wiring) {
        return trelvo::analysis::rideInputOf(
            trelvo::decodeFile(sampleRecording(name, 7, 1'000'000, wiring)));
    };
    static const trelvo::analysis::RideInput inputs[] = {
        inputOf("million-station.DAT", {true, true}),
        inputOf("million-height.DAT", {false, true}),
        inputOf("million-acceleration.DAT", {false, false}),
    };
    double ms[3] = {};
    std::size_t rides[3] = {};
    for (auto _ : state) {
        for (std::size_t k = 0; k < 3; ++k) {
            const double start = threadMilliseconds();
            const auto analysis = trelvo::analysis::analyseRides(inputs[k]);
            benchmark::DoNotOptimize(analysis.rides.data());
            ms[k] += threadMilliseconds() - start;
            rides[k] = analysis.rides.size();
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["station_ms"] = ms[0] / n;
    state.counters["height_ms"] = ms[1] / n;
    state.counters["acceleration_ms"] = ms[2] / n;
    state.counters["height_ratio"] = ms[1] / ms[0];
    state.counters["acceleration_ratio"] = ms[2] / ms[0];
    state.counters["rides"] = static_cast<double>(rides[0]);
    state.counters["same_rides"] = rides[0] == rides[1] && rides[0] == rides[2] ? 1.0 : 0.0;
}
BENCHMARK(BM_RidesOfAMillionSamplesWithoutTheStation)->Unit(benchmark::kMillisecond);

// The guide-rail joints of a 1,000,000-sample recording against its ride analysis, both in
// processor time of the thread: the joints from its filtered signals and rides, the analysis
// from its input (filtering included). The counter "ratio" is the first over the second.
void BM_JointsOfAMillionSamplesAgainstTheirRides(benchmark::State& state) {
    static const std::string path = sampleRecording("million-joints.DAT", 7, 1'000'000);
    static const trelvo::analysis::RideInput input =
        trelvo::analysis::rideInputOf(trelvo::decodeFile(path));
    static const trelvo::analysis::FilteredRecording filtered =
        trelvo::analysis::filterRecording(input);
    static const std::vector<trelvo::analysis::Ride> rides =
        trelvo::analysis::analyseRidesWith(input, filtered).rides;
    double joints = 0.0;
    double analysing = 0.0;
    std::size_t found = 0;
    for (auto _ : state) {
        double start = threadMilliseconds();
        const auto analysis = trelvo::analysis::analyseRides(input);
        benchmark::DoNotOptimize(analysis.rides.data());
        analysing += threadMilliseconds() - start;

        start = threadMilliseconds();
        const auto list = trelvo::analysis::findJoints(filtered, rides);
        benchmark::DoNotOptimize(list.data());
        joints += threadMilliseconds() - start;
        found = list.size();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["joints_ms"] = joints / n;
    state.counters["rides_ms"] = analysing / n;
    state.counters["ratio"] = joints / analysing;
    state.counters["joints"] = static_cast<double>(found);
    state.counters["rides"] = static_cast<double>(rides.size());
}
BENCHMARK(BM_JointsOfAMillionSamplesAgainstTheirRides)->Unit(benchmark::kMillisecond);

// What an archive's worker computes for each recording: its decoded samples, the ride input,
// the filtered signals, the rides and the guide-rail joints, of a 1,000,000-sample recording,
// each time in a fresh store and fresh arrays and in those kept from the time before, in
// processor time of the thread, taking turns. The counter "ratio" is the fresh time over the
// kept.
void BM_RecordingAfterRecordingInKeptArrays(benchmark::State& state) {
    static const std::string path = sampleRecording("million-kept.DAT", 7, 1'000'000);
    trelvo::RecordStore store;
    std::vector<trelvo::Sample> decoded;
    trelvo::analysis::RideInput input;
    trelvo::analysis::FilteredRecording filtered;
    double fresh = 0.0;
    double kept = 0.0;
    for (auto _ : state) {
        double start = threadMilliseconds();
        {
            trelvo::RecordStore ownStore;
            const std::vector<trelvo::Sample> own = trelvo::decodeFileWith(path, ownStore);
            const trelvo::analysis::RideInput ownInput = trelvo::analysis::rideInputOf(own);
            const trelvo::analysis::FilteredRecording signals =
                trelvo::analysis::filterRecording(ownInput);
            const auto rides = trelvo::analysis::analyseRidesWith(ownInput, signals).rides;
            benchmark::DoNotOptimize(trelvo::analysis::findJoints(signals, rides).data());
        }
        fresh += threadMilliseconds() - start;

        start = threadMilliseconds();
        trelvo::decodeFileWith(path, store, decoded);
        trelvo::analysis::rideInputOf(decoded, input);
        trelvo::analysis::filterRecording(input, filtered);
        const auto rides = trelvo::analysis::analyseRidesWith(input, filtered).rides;
        benchmark::DoNotOptimize(trelvo::analysis::findJoints(filtered, rides).data());
        kept += threadMilliseconds() - start;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["fresh_ms"] = fresh / n;
    state.counters["kept_ms"] = kept / n;
    state.counters["ratio"] = fresh / kept;
}
BENCHMARK(BM_RecordingAfterRecordingInKeptArrays)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 6,000-sample recording (a minute) as a panel holds it: its ride input and its filtered
// signals, made once, and its longest ride.
struct MinuteRecording {
    trelvo::analysis::RideInput input;
    trelvo::analysis::FilteredRecording filtered;
    trelvo::analysis::Ride longest;
};

const MinuteRecording& minuteRecording() {
    static const MinuteRecording recording = [] {
        MinuteRecording r;
        r.input = trelvo::analysis::rideInputOf(
            trelvo::decodeFile(sampleRecording("minute.DAT", 3, 6'000)));
        r.filtered = trelvo::analysis::filterRecording(r.input);
        const auto rides = trelvo::analysis::analyseRidesWith(r.input, r.filtered).rides;
        if (rides.empty()) throw std::runtime_error("no rides in the minute");
        r.longest = *std::max_element(rides.begin(), rides.end(), [](const auto& a, const auto& b) {
            return a.last - a.first < b.last - b.first;
        });
        return r;
    }();
    return recording;
}

// The signals of the longest ride of a 6,000-sample recording, cut from its filtered signals.
void BM_SignalsOfOneRide(benchmark::State& state) {
    const MinuteRecording& r = minuteRecording();
    for (auto _ : state) {
        const trelvo::analysis::RideSignals signals =
            trelvo::analysis::rideSignals(r.filtered, r.longest);
        benchmark::DoNotOptimize(signals.wkZ.data());
    }
    state.counters["ride_samples"] = static_cast<double>(r.longest.last - r.longest.first + 1);
}
BENCHMARK(BM_SignalsOfOneRide)->Unit(benchmark::kMicrosecond);

// Filtering that recording once, which the signals of all its rides are cut from.
void BM_FilteringAMinute(benchmark::State& state) {
    const MinuteRecording& r = minuteRecording();
    for (auto _ : state) {
        const trelvo::analysis::FilteredRecording filtered =
            trelvo::analysis::filterRecording(r.input);
        benchmark::DoNotOptimize(filtered.accelZ10.data());
    }
}
BENCHMARK(BM_FilteringAMinute)->Unit(benchmark::kMicrosecond);

// `--format rides` over 200 sample recordings of 20,000 samples (several round trips each),
// with one worker and with one per core. The counter "speedup" is the time of one worker
// over the time of all.
const std::vector<std::string>& fleetOf200() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        for (std::uint64_t seed = 1; seed <= 200; ++seed) {
            paths.push_back(
                sampleRecording("LIFT" + std::to_string(1000 + seed) + ".DAT", seed, 20'000));
        }
        return paths;
    }();
    return files;
}

void BM_RidesFormatOver200Recordings(benchmark::State& state) {
    const std::vector<std::string>& files = fleetOf200();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    trelvo::bench::Discard discard;
    std::ostream out(&discard);
    std::ostringstream err;
    double one = 0.0;
    double all = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        trelvo::exporter::writeRidesOfFiles(files, 1, false, out, err);
        one += millisecondsSince(start);
        start = Clock::now();
        trelvo::exporter::writeRidesOfFiles(files, cores, false, out, err);
        all += millisecondsSince(start);
    }
    if (!err.str().empty()) state.SkipWithError("a recording could not be read");
    const auto n = static_cast<double>(state.iterations());
    state.counters["cores"] = cores;
    state.counters["one_worker_ms"] = one / n;
    state.counters["all_workers_ms"] = all / n;
    state.counters["speedup"] = one / all;
}
BENCHMARK(BM_RidesFormatOver200Recordings)->Unit(benchmark::kMillisecond);

// `--format rides` over the same 200 recordings without and with `--limits` (a limit on every
// figure, so every figure of every ride is judged), one worker, in processor time of the
// process, the two runs taking turns. The counter "added_percent" is what the verdicts add to
// the run; "verdicts_percent" is their own time (judging, and writing what they add) over a
// run without them.
void BM_RidesFormatOver200RecordingsJudged(benchmark::State& state) {
    const std::vector<std::string>& files = fleetOf200();
    std::string limits = "[maximum]\n";
    for (const trelvo::analysis::RideFigure& f : trelvo::analysis::rideFigures()) {
        if (f.kind == trelvo::analysis::FigureKind::measured) {
            limits += std::string(f.name) + " = 10\n";
        }
    }
    const auto loaded = trelvo::acceptance::parseRequirements(limits, "all.toml");
    if (!loaded.requirements) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    trelvo::bench::Discard discard;
    std::ostream out(&discard);
    std::ostringstream err;
    double plain = 0.0;
    double judged = 0.0;
    for (auto _ : state) {
        double start = processMilliseconds();
        trelvo::exporter::writeRidesOfFiles(files, 1, false, out, err);
        plain += processMilliseconds() - start;
        start = processMilliseconds();
        trelvo::exporter::writeRidesOfFiles(files, 1, false, out, err, &*loaded.requirements);
        judged += processMilliseconds() - start;
    }
    if (err.str().find("trelvo-export:") != std::string::npos) {
        state.SkipWithError("a recording could not be read");
    }
    // The part of the verdicts alone, which the noise of a shared machine hides in the runs
    // above: writing the rows of the rides already found, without and with their verdicts.
    std::vector<trelvo::analysis::RideAnalysis> rides;
    for (const std::string& file : files) {
        rides.push_back(trelvo::analysis::analyseRides(
            trelvo::analysis::rideInputOf(trelvo::decodeFile(file))));
    }
    constexpr int rounds = 20;
    double start = processMilliseconds();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            trelvo::exporter::writeRideRows(out, files[i], rides[i]);
        }
    }
    const double plainRows = (processMilliseconds() - start) / rounds;
    start = processMilliseconds();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto verdict = trelvo::acceptance::judgeRecording(*loaded.requirements, rides[i]);
            trelvo::exporter::writeRideRows(out, files[i], rides[i], &verdict);
            out << trelvo::exporter::verdictLine(files[i], verdict);
        }
    }
    const double judgedRows = (processMilliseconds() - start) / rounds;

    const auto n = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = plain / n;
    state.counters["judged_ms"] = judged / n;
    state.counters["added_percent"] = 100.0 * (judged - plain) / plain;
    state.counters["verdicts_ms"] = judgedRows - plainRows;
    state.counters["verdicts_percent"] = 100.0 * (judgedRows - plainRows) / (plain / n);
}
BENCHMARK(BM_RidesFormatOver200RecordingsJudged)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
