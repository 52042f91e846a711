// SPDX-License-Identifier: GPL-3.0-or-later
// The lift archive on both of its databases: an SQLite file in the run's own folder and a
// PostgreSQL server that the run starts for itself (on a Unix socket, fsync off).
//
// - Adding a visit of 10 sample recordings of 50,000 samples (its lift card and requirements
//   file beside them) against `trelvo-export --format rides` over the same files, one worker
//   per core for both, on the clock: the two take turns, and the counter "ratio" is the time
//   of the add over the time of the export.
// - The fleet's overview and one lift's history in an archive of 10,000 lifts of 10 visits of
//   20 rides (2,000,000 rides), made once per database straight in it with SQL (recursive
//   queries of numbers, explicit ids); the counter "generate_s" is how long making it took,
//   the statistics of PostgreSQL's planner included.
//
// Sections: the run's folder and server; adding a visit; a fleet made with SQL; the fleet.

#include <benchmark/benchmark.h>
#include <soci/soci.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analysis/figures.h"
#include "archive/archive.h"
#include "archive/visit.h"
#include "device/recording_files.h"
#include "sample_recordings/recording.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"
#include "timing.h"
#include "trelvo_export/rides.h"

namespace {

using trelvo::archive::Archive;
using trelvo::archive::Location;
using trelvo::bench::Clock;
using trelvo::bench::millisecondsSince;
using trelvo::bench::processMilliseconds;

// --- The run's folder and server ---

// A folder of this run's own, removed when the program ends.
const std::filesystem::path& benchFolder() {
    static const trelvo::test::TempDir folder;
    return folder.path();
}

enum class Backend { sqlite, postgresql };

// One server for the whole run, started when first needed: starting one takes seconds.
trelvo::test::PostgresServer& server() {
    static trelvo::test::PostgresServer s;
    return s;
}

// A new, empty archive: the SQLite file `name` in the run's folder, or a new database of the
// run's server.
Location newArchive(Backend backend, const std::string& name) {
    if (backend == Backend::sqlite) {
        return {Location::Kind::sqlite, (benchFolder() / (name + ".sqlite")).string()};
    }
    return {Location::Kind::postgresql, server().uri(server().createDatabase())};
}

int cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// --- Adding a visit ---

// A visit's folder: a lift card naming a requirements file with a maximum on the vibration
// figures, and 10 recordings of 50,000 samples (several round trips each).
const std::filesystem::path& visitFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path dir = benchFolder() / "visit";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "lift.toml")
            << "[lift]\nid = \"12-3456\"\naddress = \"ул. Садовая, 5, подъезд 2\"\n"
               "rated_speed = 1.6\nrated_load = 630\nstops = 12\n\n[visit]\ndate = 2026-12-10\n"
               "purpose = \"периодическое\"\nengineer = \"Петров П. П.\"\n"
               "requirements = \"comfort.toml\"\n";
        std::ofstream(dir / "comfort.toml")
            << "name = \"Комфорт\"\n[maximum]\nx_pp_max = 15.0\ny_pp_max = 15.0\n"
               "z_pp_max = 20.0\njerk_max = 2.0\n";
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            std::string error;
            const std::string path = (dir / ("REC" + std::to_string(seed) + ".DAT")).string();
            if (!trelvo::samples::writeRecording(path, seed, 50'000, error)) {
                throw std::runtime_error(error);
            }
        }
        return dir;
    }();
    return folder;
}

// readVisit and addVisit (replacing the visit added by the iteration before) against the
// export of the same files, taking turns. "read_ms" is the reading and measuring of the
// folder, "write_ms" the transaction that stores it; "cpu_ratio" is the ratio of the two in
// processor time of the process (the database server's not counted).
void BM_AddVisitAgainstExport(benchmark::State& state, Backend backend) {
    std::unique_ptr<Archive> archive;
    try {
        archive = std::make_unique<Archive>(newArchive(backend, "add"));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    const std::filesystem::path& folder = visitFolder();
    std::error_code ec;
    const std::vector<std::string> files = trelvo::recordingsInFolder(folder.string(), ec);
    const int jobs = cores();
    trelvo::bench::Discard discard;
    std::ostream out(&discard);
    std::ostringstream err;
    double exporting = 0.0;
    double reading = 0.0;
    double writing = 0.0;
    double exportingCpu = 0.0;
    double addingCpu = 0.0;
    std::size_t rides = 0;
    // Once untimed: the files are read from the page cache in every timed round, and every
    // timed add replaces the visit.
    trelvo::exporter::writeRidesOfFiles(files, jobs, false, out, err);
    if (const trelvo::archive::ReadVisit read = trelvo::archive::readVisit(folder, jobs);
        read.visit) {
        archive->addVisit(*read.visit, true);
    }
    for (auto _ : state) {
        auto start = Clock::now();
        double cpu = processMilliseconds();
        trelvo::exporter::writeRidesOfFiles(files, jobs, false, out, err);
        exporting += millisecondsSince(start);
        exportingCpu += processMilliseconds() - cpu;

        start = Clock::now();
        cpu = processMilliseconds();
        const trelvo::archive::ReadVisit read = trelvo::archive::readVisit(folder, jobs);
        reading += millisecondsSince(start);
        if (!read.visit) {
            state.SkipWithError(read.error.c_str());
            break;
        }
        start = Clock::now();
        archive->addVisit(*read.visit, true);
        writing += millisecondsSince(start);
        addingCpu += processMilliseconds() - cpu;
        rides = static_cast<std::size_t>(trelvo::archive::judgeVisit(*read.visit).rides);
    }
    if (!err.str().empty()) state.SkipWithError("a recording could not be read");
    const auto n = static_cast<double>(state.iterations());
    state.counters["cores"] = jobs;
    state.counters["rides"] = static_cast<double>(rides);
    state.counters["export_ms"] = exporting / n;
    state.counters["read_ms"] = reading / n;
    state.counters["write_ms"] = writing / n;
    state.counters["add_ms"] = (reading + writing) / n;
    state.counters["ratio"] = (reading + writing) / exporting;
    state.counters["cpu_ratio"] = addingCpu / exportingCpu;
}
BENCHMARK_CAPTURE(BM_AddVisitAgainstExport, SQLite, Backend::sqlite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_AddVisitAgainstExport, PostgreSQL, Backend::postgresql)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// --- A fleet made with SQL ---

constexpr long long fleetLifts = 10'000;
constexpr long long visitsPerLift = 10;
constexpr long long recordingsPerVisit = 2;
constexpr long long ridesPerRecording = 10;
constexpr long long fleetVisits = fleetLifts * visitsPerLift;
constexpr long long fleetRecordings = fleetVisits * recordingsPerVisit;
constexpr long long fleetRides = fleetRecordings * ridesPerRecording;

// Lift i (from 1) is "12-" followed by 100000 + i; its visit v (from 1) is on June 15th of
// 2016 + v and has the id (i - 1) × 10 + v; a visit's recording r (from 1) has the id
// (visit - 1) × 2 + r, and its rides are numbered from 1.
const std::string historyLift = "12-105000";

// The numbers 1 to `count` as the table n(i), before the statement that reads them.
std::string numbers(long long count) {
    return "WITH RECURSIVE n(i) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT i + 1 FROM n "
           "WHERE i < " +
           std::to_string(count) + ") ";
}

// A typical value of each column of the table of figures, in its unit.
std::string typicalValue(const std::string& figure) {
    static const std::map<std::string, std::string> values{
        {"start_ms", "60000"},  {"duration_s", "20"},     {"start_height_m", "15"},
        {"end_height_m", "15"}, {"distance_m", "30"},     {"v_max", "1.6"},
        {"v95", "1.55"},        {"v_station_max", "1.6"}, {"a_max", "0.8"},
        {"a95_acc", "0.6"},     {"d_max", "0.8"},         {"a95_dec", "0.6"},
        {"jerk_max", "1.2"},    {"x_pp_max", "12"},       {"x_a95", "4"},
        {"y_pp_max", "12"},     {"y_a95", "4"},           {"z_pp_max", "15"},
        {"z_a95", "5"},         {"z_nc_pp_max", "14"},    {"sound_max", "60"},
        {"sound_eq", "50"},
    };
    const auto found = values.find(figure);
    return found != values.end() ? found->second : "1";
}

// A value of `figure` for row i: its typical value times 0.8 to 1.2, drawn from i and `salt`.
std::string spreadValue(const std::string& figure, int salt) {
    return typicalValue(figure) + " * (0.8 + ((i * " + std::to_string(37 + 6 * salt) +
           ") % 401) / 1000.0)";
}

// The statements that fill an archive's empty tables with the fleet.
std::vector<std::string> fleetStatements() {
    std::vector<std::string> statements;
    statements.push_back(
        numbers(fleetLifts) +
        "INSERT INTO lift (id, address, maker, model, year, rated_speed, rated_load, stops, "
        "travel, drive, doors, card_date, visits, last_visit, last_verdict, last_rides, growing) "
        "SELECT '12-' || (100000 + i), 'ул. Садовая, ' || i || ', подъезд 2', 'Завод № ' || "
        "(i % 7), 'ПП-' || (i % 13), 1990 + i % 30, 1.0 + (i % 3) * 0.6, 400 + (i % 4) * 230, "
        "5 + i % 20, 3.0 * (5 + i % 20), 'канатный, редукторный', 'автоматические', "
        "'2026-06-15', " +
        std::to_string(visitsPerLift) +
        ", '2026-06-15', CASE WHEN i % 5 = 0 THEN 'fail' ELSE 'pass' END, " +
        std::to_string(recordingsPerVisit * ridesPerRecording) +
        ", CASE WHEN i % 17 = 0 THEN 'x_pp_max;y_pp_max' WHEN i % 11 = 0 THEN 'z_a95' "
        "ELSE '' END FROM n");
    // The last visit of every fifth lift fails, as its lift says.
    const std::string lift = "(i - 1) / " + std::to_string(visitsPerLift) + " + 1";
    const std::string number = "(i - 1) % " + std::to_string(visitsPerLift) + " + 1";
    const std::string failing =
        "(" + number + " = " + std::to_string(visitsPerLift) + " AND (" + lift + ") % 5 = 0)";
    const long long rides = recordingsPerVisit * ridesPerRecording;
    statements.push_back(
        numbers(fleetVisits) +
        "INSERT INTO visit (id, lift_id, date, purpose, engineer, instrument, calibration, "
        "requirements, notes, requirements_name, recordings, rides, rides_passing, verdict) "
        "SELECT i, '12-' || (100000 + " +
        lift + "), (2016 + " + number +
        ") || '-06-15', 'периодическое', 'Петров П. П.', 'СОРК-1 № 0123', "
        "'свидетельство № 45/2026', 'comfort.toml', '', 'Комфорт', " +
        std::to_string(recordingsPerVisit) + ", " + std::to_string(rides) + ", CASE WHEN " +
        failing + " THEN " + std::to_string(rides - 2) + " ELSE " + std::to_string(rides) +
        " END, CASE WHEN " + failing + " THEN 'fail' ELSE 'pass' END FROM n");
    statements.push_back(numbers(fleetVisits) +
                         ", l(figure, minimum, maximum) AS (VALUES ('v_max', 1.2, 2.0), "
                         "('x_pp_max', NULL, 15.0), ('y_pp_max', NULL, 15.0)) "
                         "INSERT INTO visit_limit (visit_id, figure, minimum, maximum) "
                         "SELECT i, figure, minimum, maximum FROM n, l");
    std::string figures;
    int k = 0;
    for (const trelvo::analysis::RideFigure* figure : trelvo::archive::measuredFigures()) {
        figures += std::string(figures.empty() ? "" : ", ") + "(" + std::to_string(++k) + ", '" +
                   figure->name + "', " + typicalValue(figure->name) + ")";
    }
    statements.push_back(
        numbers(fleetVisits) + ", f(k, figure, typical) AS (VALUES " + figures +
        ") INSERT INTO visit_figure (visit_id, figure, rides, minimum, median, maximum) "
        "SELECT i, figure, " +
        std::to_string(rides) +
        ", typical * 0.8, typical * (0.9 + ((i * 31 + k * 7) % 201) / 1000.0), "
        "typical * 1.2 FROM n, f");
    statements.push_back(
        numbers(fleetRecordings) +
        "INSERT INTO recording (id, visit_id, file_name, path, size, sha256, samples, "
        "duration_s) SELECT i, (i - 1) / " +
        std::to_string(recordingsPerVisit) + " + 1, 'REC' || ((i - 1) % " +
        std::to_string(recordingsPerVisit) +
        " + 1) || '.DAT', '/srv/visits/' || i || '.DAT', 3400000, "
        "substr('0000000000000000000000000000000000000000000000000000000000000000', 1, "
        "64 - length(CAST(i AS TEXT))) || i, 50000, 500.0 FROM n");
    std::string columns = "recording_id";
    std::string values = "(i - 1) / " + std::to_string(ridesPerRecording) + " + 1";
    int salt = 0;
    for (const trelvo::analysis::RideFigure& figure : trelvo::analysis::rideFigures()) {
        const std::string name = figure.name;
        columns += ", " + name;
        if (name == "ride") {
            values += ", (i - 1) % " + std::to_string(ridesPerRecording) + " + 1";
        } else if (figure.kind == trelvo::analysis::FigureKind::direction) {
            values += ", CASE WHEN i % 2 = 1 THEN 1 ELSE -1 END";
        } else {
            values += ", " + spreadValue(name, ++salt);
        }
    }
    statements.push_back(numbers(fleetRides) + "INSERT INTO ride (" + columns +
                         ", cut, verdict, failed) SELECT " + values + ", 0, 'pass', '' FROM n");
    return statements;
}

struct Fleet {
    std::unique_ptr<Archive> archive;
    double generateS = 0.0;
    std::string error;  // why there is none
};

// Makes the archive's tables by opening it, then fills them with the fleet.
Fleet makeFleet(Backend backend) {
    Fleet fleet;
    try {
        const auto start = Clock::now();
        const Location location = newArchive(backend, "fleet");
        fleet.archive = std::make_unique<Archive>(location);
        soci::session sql;
        if (backend == Backend::sqlite) {
            sql.open("sqlite3", "db=\"" + location.target + "\"");
        } else {
            sql.open("postgresql", location.target);
        }
        // The rows are consistent by construction: on PostgreSQL their foreign keys go
        // unchecked while they go in (on SQLite this session never turned the checks on).
        if (backend == Backend::postgresql) sql << "SET session_replication_role = replica";
        sql << "BEGIN";
        for (const std::string& statement : fleetStatements()) sql << statement;
        sql << "COMMIT";
        if (backend == Backend::sqlite) {
            sql << "PRAGMA wal_checkpoint(TRUNCATE)";
        } else {
            // What the server's autovacuum does within a minute of a load this large: without
            // the tables' statistics its planner expects some 300 visits of a lift and scans
            // every visit's figures for one lift's history (0.6 to 0.9 s instead of 2 ms).
            sql << "SET session_replication_role = DEFAULT";
            sql << "ANALYZE";
        }
        fleet.generateS = millisecondsSince(start) / 1e3;
    } catch (const std::exception& e) {
        fleet.archive.reset();
        fleet.error = e.what();
    }
    return fleet;
}

// One fleet per database for the whole run.
Fleet& fleetOn(Backend backend) {
    if (backend == Backend::sqlite) {
        static Fleet sqlite = makeFleet(Backend::sqlite);
        return sqlite;
    }
    static Fleet postgresql = makeFleet(Backend::postgresql);
    return postgresql;
}

// --- The fleet ---

// The overview of the fleet: one row per lift, from the lift's own summary of its visits.
void BM_LiftsOfAFleet(benchmark::State& state, Backend backend) {
    Fleet& fleet = fleetOn(backend);
    if (!fleet.archive) {
        state.SkipWithError(fleet.error.c_str());
        return;
    }
    std::size_t lifts = 0;
    for (auto _ : state) {
        const std::vector<trelvo::archive::LiftRow> rows = fleet.archive->lifts();
        benchmark::DoNotOptimize(rows.data());
        lifts = rows.size();
    }
    if (lifts != fleetLifts) state.SkipWithError("the overview missed lifts");
    state.counters["lifts"] = static_cast<double>(lifts);
    state.counters["rides"] = static_cast<double>(fleetRides);
    state.counters["generate_s"] = fleet.generateS;
}
BENCHMARK_CAPTURE(BM_LiftsOfAFleet, SQLite, Backend::sqlite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LiftsOfAFleet, PostgreSQL, Backend::postgresql)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The history of one lift of that fleet: every measured figure of each of its 10 visits.
void BM_HistoryOfOneLift(benchmark::State& state, Backend backend) {
    Fleet& fleet = fleetOn(backend);
    if (!fleet.archive) {
        state.SkipWithError(fleet.error.c_str());
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<trelvo::archive::HistoryRow> history =
            fleet.archive->history(historyLift);
        benchmark::DoNotOptimize(history.data());
        rows = history.size();
    }
    const std::size_t expected = trelvo::archive::measuredFigures().size() * visitsPerLift;
    if (rows != expected) state.SkipWithError("the history missed rows");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["generate_s"] = fleet.generateS;
}
BENCHMARK_CAPTURE(BM_HistoryOfOneLift, SQLite, Backend::sqlite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_HistoryOfOneLift, PostgreSQL, Backend::postgresql)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
