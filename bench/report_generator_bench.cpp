// The report generator on a long recording: 50,000 samples of elevator round trips, its
// report file as Trelvo writes it, read, drawn and written as a PDF.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "device/decode.h"
#include "device/motion.h"
#include "report_generator/report_pdf.h"
#include "sample_recordings/recording.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for the files, removed when the program ends.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("trelvo-report-bench-" + std::to_string(getpid()));
    ScratchFolder() { fs::create_directories(path); }
    ~ScratchFolder() { fs::remove_all(path); }
};

// The report file of a 50,000-sample recording, made once: every series of every sample but
// the first and the last, by time.
const fs::path& longReport() {
    static const ScratchFolder scratch;
    static const fs::path file = [] {
        const fs::path& dir = scratch.path;
        const fs::path dat = dir / "LIFT.DAT";
        std::string error;
        if (!trelvo::samples::writeRecording(dat.string(), 3, 50000, error)) std::abort();
        const auto decoded = trelvo::decodeFile(dat.string());
        const auto motion = trelvo::computeMotion(decoded);
        using trelvo::Sample;
        // Where each series comes from: a field of the decoded (d) or motion (m) samples.
        const struct {
            char from;
            int field;
        } sources[33] = {
            {'d', Sample::accelX},         {'d', Sample::accelZ},
            {'d', Sample::accelY},         {'d', Sample::temperature},
            {'d', Sample::angularRateX},   {'d', Sample::angularRateZ},
            {'d', Sample::angularRateY},   {'d', Sample::tiltX},
            {'d', Sample::tiltZ},          {'d', Sample::tiltY},
            {'d', Sample::stationSpeed},   {'d', Sample::height},
            {'d', Sample::byte39},         {'m', Sample::filteredAccelY},
            {'m', Sample::filteredAccelX}, {'m', Sample::filteredAccelZ},
            {'m', Sample::reserved23},     {'m', Sample::computedSpeed},
            {'m', Sample::reserved19},     {'m', Sample::velocityX},
            {'m', Sample::velocityZ},      {'m', Sample::velocityY},
            {'m', Sample::displacementX},  {'m', Sample::displacementZ},
            {'m', Sample::displacementY},  {'m', Sample::angleX},
            {'m', Sample::angleZ},         {'m', Sample::angleY},
            {'m', Sample::reserved33},     {'m', Sample::reserved34},
            {'m', Sample::reserved35},     {'m', Sample::reserved36},
            {'d', Sample::sound},
        };
        const double reference = 0.5f * (decoded[6][Sample::sound] + decoded[5][Sample::sound]);
        nlohmann::json doc;
        for (int s = 0; s < 33; ++s) {
            nlohmann::json& series = doc["data"][s];
            for (std::size_t i = 1; i + 1 < decoded.size(); ++i) {
                const auto& sample = sources[s].from == 'd' ? decoded[i] : motion[i];
                float value = sample[sources[s].field];
                if (s == 17) value = std::abs(value);
                if (s == 32) value = static_cast<float>(20.0 * std::log10(value / reference));
                series.push_back({{"x", value}, {"y", decoded[i][Sample::time]}});
            }
        }
        doc["xSwither"] = false;
        const fs::path json = dir / "PDFexport.json";
        std::ofstream(json) << doc.dump(4);
        return json;
    }();
    return file;
}

void reportOfALongRecording(benchmark::State& state) {
    const fs::path& report = longReport();
    std::string pdf;
    for (auto _ : state) {
        const auto result = trelvo::reportgen::generateReport(report.string(), 0);
        if (result.outcome != trelvo::reportgen::GenerateResult::written) {
            state.SkipWithError(result.message.c_str());
            return;
        }
        pdf = result.pdfPath;
    }
    state.counters["report_MB"] = static_cast<double>(fs::file_size(report)) / 1e6;
    state.counters["pdf_kB"] = static_cast<double>(fs::file_size(pdf)) / 1e3;
}
BENCHMARK(reportOfALongRecording)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
