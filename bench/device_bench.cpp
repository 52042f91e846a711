// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a recording of 1,000,000 records (count, read, decode, motion) against only
// reading the same file's bytes into memory, which is the limit a load can approach; and
// `trelvo-export --format summary` of such a recording (load, ranges and the ride analysis)
// against writing its two sample vectors once.
//
// A counting allocator tracks the heap that operator new hands out, so that every run also
// reports the peak memory of one load beside what a load has to hold: the record store,
// the decoded and the motion samples.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "device/dat_reader.h"
#include "device/decode.h"
#include "device/large_block.h"
#include "device/motion.h"
#include "sample_recordings/recording.h"
#include "trelvo_export/run.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Kept out of line so that the compiler does not pair operator new with free().
[[gnu::noinline]] void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t now = liveBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

[[gnu::noinline]] void release(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

constexpr std::size_t recordCount = 1'000'000;
constexpr double mebibyte = 1024.0 * 1024.0;
constexpr std::size_t blockSize = std::size_t{1} << 20;

// A folder of this run's own, so that nothing else touches its file.
const std::filesystem::path& benchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "device-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// A recording of plausible values: a cab moving up and down with sensor noise, counters
// that count, sound readings that vary.
const std::string& recordingPath() {
    static const std::string path = [] {
        const auto file = benchFolder() / "ride.DAT";
        std::mt19937 random(1234);
        std::vector<trelvo::RawRecord> records(recordCount);
        for (std::size_t i = 0; i < recordCount; ++i) {
            trelvo::RawRecord& r = records[i];
            for (auto& b : r) b = static_cast<std::uint8_t>(random());
            const auto counter = static_cast<std::uint32_t>(i * 2);
            for (int k = 0; k < 4; ++k) {
                r[static_cast<std::size_t>(k)] = (counter >> (8 * k)) & 0xFF;
            }
            r[37] = static_cast<std::uint8_t>((i / 2000) % 60);
            r[38] = static_cast<std::uint8_t>(i % 10);
        }
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(records.data()),
                   static_cast<std::streamsize>(records.size() * sizeof(trelvo::RawRecord)));
        return file.string();
    }();
    return path;
}

struct RemoveRecording {
    ~RemoveRecording() {
        std::error_code ignored;
        std::filesystem::remove_all(benchFolder(), ignored);
    }
};

// The limit: the file's bytes read into memory, in the same 1 MiB blocks as the loader.
// Argument 0: a new buffer each time, as plain new[] gives it; 1: a new buffer each time,
// prefaulted as the loader's large blocks are; 2: the same buffer every time.
void BM_ReadFileBytes(benchmark::State& state) {
    const std::string& path = recordingPath();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    const auto kind = state.range(0);
    std::unique_ptr<std::uint8_t[]> kept(kind == 2 ? new std::uint8_t[size] : nullptr);
    if (kept) std::fill_n(kept.get(), size, 0xFF);  // mapped in before timing starts
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> fresh(kind == 2 ? nullptr : new std::uint8_t[size]);
        if (kind == 1) trelvo::prefaultLargeBlock(fresh.get(), size);
        std::uint8_t* bytes = kept ? kept.get() : fresh.get();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("the recording cannot be opened");
            break;
        }
        std::setvbuf(file, nullptr, _IONBF, 0);
        std::size_t got = 0;
        while (got < size) {
            const std::size_t block =
                std::fread(bytes + got, 1, std::min(size - got, blockSize), file);
            if (block == 0) break;
            got += block;
        }
        std::fclose(file);
        if (got != size) state.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// What a click on a file does: decode it, then compute the motion.
void BM_LoadRecording(benchmark::State& state) {
    const std::string& path = recordingPath();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    std::size_t peakOfLoad = 0;
    for (auto _ : state) {
        peakBytes = liveBytes.load();
        const std::vector<trelvo::Sample> decoded = trelvo::decodeFile(path);
        const std::vector<trelvo::Sample> motion = trelvo::computeMotion(decoded);
        if (motion.size() != recordCount) state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(motion.data());
        peakOfLoad = std::max(peakOfLoad, peakBytes.load());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    // What a load has to hold at its end: the store and the two sample vectors.
    const double held =
        static_cast<double>(trelvo::recordStore().capacity() * sizeof(trelvo::RawRecord) +
                            2 * recordCount * sizeof(trelvo::Sample));
    state.counters["peak_MiB"] = static_cast<double>(peakOfLoad) / mebibyte;
    state.counters["held_MiB"] = held / mebibyte;
}

// The processor time of the calling thread, in ms, the kernel's work for it included: on a
// shared machine it is steadier than the time on the clock.
double threadMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// A sample recording of elevator round trips, as trelvo-make-samples writes it.
const std::string& roundTripsPath() {
    static const std::string path = [] {
        const std::string file = (benchFolder() / "trips.DAT").string();
        std::string error;
        if (!trelvo::samples::writeRecording(file, 1, recordCount, error)) {
            throw std::runtime_error(error);
        }
        return file;
    }();
    return path;
}

// A stream that throws its characters away.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Writes `count` samples once into each of `decoded` and `motion`, whose room is reserved.
void writeTwoSampleVectors(std::vector<trelvo::Sample>& decoded,
                           std::vector<trelvo::Sample>& motion, std::size_t count) {
    decoded.clear();
    motion.clear();
    trelvo::Sample s;
    for (std::size_t i = 0; i < count; ++i) {
        s[trelvo::Sample::time] = static_cast<float>(i);
        decoded.push_back(s);
        motion.push_back(s);
    }
    benchmark::DoNotOptimize(decoded.data());
    benchmark::DoNotOptimize(motion.data());
    benchmark::ClobberMemory();
}

// `trelvo-export --format summary` of the round trips, as the program runs it, against its
// floor: its two sample vectors of 1,000,000 samples written once, into fresh blocks taken
// as a load takes them ("floor_ms"), and into blocks already mapped in ("warm_floor_ms").
// They take turns, in processor time of the thread. Every summary starts, as the program
// does, without a record store. The counters "ratio" and "warm_ratio" are the summary's time
// over each floor's; "peak_MiB" is the most heap the summary held at once, beside
// "samples_MiB", its two sample vectors.
void BM_SummaryAgainstWritingItsSamples(benchmark::State& state) {
    const std::string& path = roundTripsPath();
    Discard discard;
    std::ostream out(&discard);
    std::ostringstream err;
    const std::vector<std::string_view> args = {"--format", "summary", path};
    std::vector<trelvo::Sample> warmDecoded;
    std::vector<trelvo::Sample> warmMotion;
    trelvo::reserveLarge(warmDecoded, recordCount);
    trelvo::reserveLarge(warmMotion, recordCount);
    writeTwoSampleVectors(warmDecoded, warmMotion, recordCount);
    double floor = 0.0;
    double warmFloor = 0.0;
    double summary = 0.0;
    std::size_t peak = 0;
    bool written = true;
    for (auto _ : state) {
        double start = threadMilliseconds();
        {
            std::vector<trelvo::Sample> decoded;
            std::vector<trelvo::Sample> motion;
            trelvo::reserveLarge(decoded, recordCount);
            trelvo::reserveLarge(motion, recordCount);
            writeTwoSampleVectors(decoded, motion, recordCount);
        }
        floor += threadMilliseconds() - start;
        start = threadMilliseconds();
        writeTwoSampleVectors(warmDecoded, warmMotion, recordCount);
        warmFloor += threadMilliseconds() - start;

        trelvo::RecordStore().swap(trelvo::recordStore());
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        start = threadMilliseconds();
        written = trelvo::exporter::runExport(args, out, err) == 0 && written;
        summary += threadMilliseconds() - start;
        peak = std::max(peak, peakBytes.load() - before);
    }
    if (!written) state.SkipWithError(err.str().c_str());
    const auto n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floor / n;
    state.counters["warm_floor_ms"] = warmFloor / n;
    state.counters["summary_ms"] = summary / n;
    state.counters["ratio"] = summary / floor;
    state.counters["warm_ratio"] = summary / warmFloor;
    state.counters["peak_MiB"] = static_cast<double>(peak) / mebibyte;
    state.counters["samples_MiB"] =
        static_cast<double>(2 * recordCount * sizeof(trelvo::Sample)) / mebibyte;
}

BENCHMARK(BM_ReadFileBytes)
    ->ArgName("buffer")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_LoadRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_SummaryAgainstWritingItsSamples)->Unit(benchmark::kMillisecond)->Iterations(10);

// Prints the load's median time over each reading's median time once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            times_[nameOf(run)].push_back(run.GetAdjustedRealTime());
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto load = times_.find("BM_LoadRecording");
        if (load == times_.end()) return;
        for (const auto& [name, times] : times_) {
            if (name.rfind("BM_ReadFileBytes", 0) != 0) continue;
            std::printf("load %.1f ms / %s %.1f ms = %.2f\n", median(load->second), name.c_str(),
                        median(times), median(load->second) / median(times));
        }
    }

private:
    // The benchmark and its argument, without the repetition count.
    static std::string nameOf(const Run& run) {
        const std::string& args = run.run_name.args;
        return run.run_name.function_name + (args.empty() ? "" : "/" + args);
    }
    static double median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t m = v.size() / 2;
        return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    }
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RemoveRecording cleanup;
    recordingPath();
    roundTripsPath();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
