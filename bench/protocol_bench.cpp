// SPDX-License-Identifier: GPL-3.0-or-later
// The visit protocol (trelvo-archive protocol) of a visit of 10 sample recordings of 50,000
// samples, as the program makes it: the archive read, every recording's file checked against
// its SHA-256 and measured again, one worker per core, and the PDF drawn with its ride table
// and a sheet for each of the first 40 rides. The lift has a visit before it, so that the
// comparison is drawn too. The archive is an SQLite file in the run's own folder.
//
// Counters: "gather_ms" (the archive and the files) and "pdf_ms" (the drawing) of each
// round, the visit's "rides", the "sheets" drawn and the PDF's size in "pdf_kb".

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include "archive/archive.h"
#include "archive/visit.h"
#include "protocol/protocol.h"
#include "protocol/protocol_pdf.h"
#include "sample_recordings/recording.h"
#include "support/temp_dir.h"
#include "timing.h"

namespace {

using trelvo::bench::Clock;
using trelvo::bench::millisecondsSince;

// A visit's folder of `recordings` recordings of `samples` samples from seed `firstSeed` on,
// judged by a maximum on the vibration figures.
std::filesystem::path visitFolder(const std::filesystem::path& dir, const std::string& date,
                                  int recordings, std::size_t samples, std::uint64_t firstSeed) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "lift.toml")
        << "[lift]\nid = \"12-3456\"\naddress = \"ул. Садовая, 5, подъезд 2\"\n"
           "rated_speed = 1.6\nrated_load = 630\nstops = 12\n\n[visit]\ndate = "
        << date
        << "\npurpose = \"периодическое\"\nengineer = \"Петров П. П.\"\n"
           "requirements = \"comfort.toml\"\n";
    std::ofstream(dir / "comfort.toml") << "name = \"Комфорт\"\n[maximum]\nx_pp_max = 15.0\n"
                                           "y_pp_max = 15.0\nz_pp_max = 20.0\njerk_max = 2.0\n";
    for (int k = 0; k < recordings; ++k) {
        std::string error;
        const std::string path = (dir / ("REC" + std::to_string(k + 1) + ".DAT")).string();
        if (!trelvo::samples::writeRecording(path, firstSeed + static_cast<std::uint64_t>(k),
                                             samples, error)) {
            throw std::runtime_error(error);
        }
    }
    return dir;
}

void BM_VisitProtocol(benchmark::State& state) {
    const trelvo::test::TempDir folder;
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    trelvo::archive::Archive archive(
        {trelvo::archive::Location::Kind::sqlite, (folder.path() / "archive.sqlite").string()});
    for (const auto& [name, date, recordings, samples, seed] :
         {std::tuple{"before", "2026-06-10", 2, std::size_t{0}, 100},
          std::tuple{"visit", "2026-12-10", 10, std::size_t{50'000}, 1}}) {
        const trelvo::archive::ReadVisit read =
            trelvo::archive::readVisit(visitFolder(folder.path() / name, date, recordings, samples,
                                                   static_cast<std::uint64_t>(seed)),
                                       jobs);
        if (!read.visit) {
            state.SkipWithError(read.error.c_str());
            return;
        }
        archive.addVisit(*read.visit, false);
    }
    double gathering = 0.0;
    double drawing = 0.0;
    std::size_t rides = 0;
    std::size_t sheets = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const trelvo::protocol::Protocol p =
            trelvo::protocol::gatherProtocol(archive, "12-3456", std::nullopt, jobs);
        gathering += millisecondsSince(start);
        start = Clock::now();
        std::ostringstream pdf;
        std::string error;
        if (!trelvo::protocol::writeProtocolPdf(p, pdf, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        drawing += millisecondsSince(start);
        rides = p.rides.size();
        sheets = trelvo::protocol::ridesWithSheets(p).size();
        bytes = pdf.str().size();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cores"] = jobs;
    state.counters["rides"] = static_cast<double>(rides);
    state.counters["sheets"] = static_cast<double>(sheets);
    state.counters["gather_ms"] = gathering / n;
    state.counters["pdf_ms"] = drawing / n;
    state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_VisitProtocol)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
