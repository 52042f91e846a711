// SPDX-License-Identifier: GPL-3.0-or-later
// The report generator on a long recording: 50,000 samples of elevator round trips, their
// report file as Trelvo writes it (157 MB), read, drawn and written as a PDF with a sheet per
// ride (the counter "rides" says how many).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "datasets/dataset.h"
#include "report/report_export.h"
#include "report_generator/report_data.h"
#include "report_generator/report_pdf.h"
#include "report_generator/report_rides.h"
#include "sample_recordings/recording.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for the files, removed when the program ends.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("trelvo-report-bench-" + std::to_string(getpid()));
    ScratchFolder() { fs::create_directories(path); }
    ~ScratchFolder() { fs::remove_all(path); }
};

// The report file of a 50,000-sample recording, made once as the report button makes it.
const fs::path& longReport() {
    static const ScratchFolder scratch;
    static const fs::path file = [] {
        const fs::path dat = scratch.path / "LIFT.DAT";
        const fs::path json = scratch.path / "PDFexport.json";
        std::string error;
        if (!trelvo::samples::writeRecording(dat.string(), 3, 50000, error) ||
            !trelvo::writeReportFile(trelvo::buildSeries(trelvo::loadRecording(dat.string())),
                                     json.string(), false, error)) {
            std::fprintf(stderr, "cannot make the report file: %s\n", error.c_str());
            std::exit(1);
        }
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
    std::string error;
    const auto data = trelvo::reportgen::readReportFile(report.string(), error);
    state.counters["rides"] = data ? static_cast<double>(trelvo::analysis::analyseRides(
                                                             trelvo::reportgen::rideInputOf(*data))
                                                             .rides.size())
                                   : 0.0;
}
BENCHMARK(reportOfALongRecording)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
