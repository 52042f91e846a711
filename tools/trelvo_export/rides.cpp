// SPDX-License-Identifier: GPL-3.0-or-later
// The rides format: the ride figures of recordings as CSV.
//
// Sections: the CSV lines; the summary lines; the files of the arguments;
// reading many files on worker threads.

#include "trelvo_export/rides.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <thread>

#include "device/dat_reader.h"
#include "device/decode.h"
#include "trelvo_export/run.h"

namespace trelvo::exporter {

// --- The CSV lines ---

namespace {

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

std::string directionText(const std::optional<int>& direction) {
    if (!direction) return {};
    return *direction > 0 ? "up" : "down";
}

}  // namespace

std::string ridesHeader(bool judged) {
    std::string header = "file";
    for (const analysis::RideFigure& figure : analysis::rideFigures()) {
        header += ',';
        header += figure.name;
    }
    if (judged) header += ",verdict,failed";
    return header + '\n';
}

void writeRideRows(std::ostream& out, std::string_view file, const analysis::RideAnalysis& rides,
                   const acceptance::RecordingVerdict* verdict) {
    const std::string name = csvField(file);
    std::string line;
    for (std::size_t i = 0; i < rides.rides.size(); ++i) {
        line = name;
        for (const analysis::RideFigure& figure : analysis::rideFigures()) {
            line += ',';
            line += analysis::csvCellText(figure, rides.rides[i]);
        }
        if (verdict != nullptr) {
            const acceptance::RideVerdict& ride = verdict->rides[i];
            line += ',';
            line += acceptance::verdictName(ride.verdict);
            line += ',';
            line += acceptance::failedNames(ride);
        }
        line += '\n';
        out << line;
    }
}

std::string verdictLine(std::string_view file, const acceptance::RecordingVerdict& verdict) {
    return std::string(file) +
           (verdict.meets ? ": meets the requirements: " : ": does not meet the requirements: ") +
           std::to_string(verdict.passing) + " of " + std::to_string(verdict.rides.size()) +
           " rides pass, up and down: " + (verdict.up && verdict.down ? "yes" : "no") + '\n';
}

void writeRides(std::ostream& out, const DataSet& recording) {
    out << ridesHeader();
    writeRideRows(out, recording.filePath,
                  analysis::analyseRides(analysis::rideInputOf(recording.decodedSamples)));
}

// --- The summary lines ---

void writeRideSummary(std::ostream& out, const analysis::RideAnalysis& rides) {
    out << "rides: " << rides.rides.size();
    switch (rides.noRides) {
        case analysis::NoRides::none:
            break;
        case analysis::NoRides::noStationSpeed:
            out << " (no station speed)";
            break;
        case analysis::NoRides::stationSpeedZero:
            out << " (the station speed is 0 throughout)";
            break;
        case analysis::NoRides::allRunsTooShort:
            out << " (the station speed is above 0 for less than 1 s at a time)";
            break;
    }
    out << '\n';
    const auto figure = [](const std::optional<double>& value) {
        return value ? formatFigure(*value) : std::string("-");
    };
    for (const analysis::Ride& r : rides.rides) {
        out << "ride " << r.number << ": "
            << (r.startTime ? formatExact(*r.startTime) + " ms" : std::string("-")) << ", "
            << formatExact(r.durationS) << " s, "
            << (r.direction ? directionText(r.direction) : std::string("-")) << ", "
            << (r.startHeight ? formatExact(*r.startHeight) : std::string("-")) << " -> "
            << (r.endHeight ? formatExact(*r.endHeight) : std::string("-")) << " m, distance "
            << figure(r.distance) << " m, Vmax " << figure(r.vMax) << " m/s, amax "
            << figure(r.aMax) << " m/s^2, dmax " << figure(r.dMax) << " m/s^2, jerk "
            << figure(r.jerkMax) << " m/s^3\n";
    }
}

// --- The files of the arguments ---

std::vector<std::string> rideFiles(const std::vector<std::string>& inputs, std::ostream& err,
                                   bool& failed) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (!fs::is_directory(input, ec)) {
            files.push_back(input);
            continue;
        }
        std::vector<std::string> names;
        fs::directory_iterator it(input, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            std::string name = it->path().filename().string();
            if (name.size() < 4) continue;
            std::string ending = name.substr(name.size() - 4);
            std::transform(ending.begin(), ending.end(), ending.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            if (ending == ".DAT") names.push_back(std::move(name));
        }
        if (ec) {
            err << "trelvo-export: " << input << ": cannot list the folder: " << ec.message()
                << '\n';
            failed = true;
            continue;
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) files.push_back((fs::path(input) / name).string());
    }
    return files;
}

// --- Reading many files on worker threads ---

namespace {

// What became of one file: its CSV lines and, when judged, its verdict line; or why it could
// not be read.
struct FileResult {
    bool done = false;
    std::string rows;
    std::string verdict;
    bool allPassed = true;
    std::string error;
};

FileResult ridesOfFile(const std::string& path, RecordStore& store,
                       const acceptance::Requirements* requirements, std::int64_t memoryLimit) {
    FileResult result;
    if (const std::string why = whyUnreadable(path, memoryLimit); !why.empty()) {
        result.error = path + ": " + why;
        return result;
    }
    try {
        const std::vector<Sample> samples = decodeFileWith(path, store, memoryLimit);
        const analysis::RideAnalysis rides = analysis::analyseRides(analysis::rideInputOf(samples));
        std::ostringstream rows;
        if (requirements != nullptr) {
            const acceptance::RecordingVerdict verdict =
                acceptance::judgeRecording(*requirements, rides);
            writeRideRows(rows, path, rides, &verdict);
            result.verdict = verdictLine(path, verdict);
            result.allPassed = verdict.passing == verdict.rides.size();
        } else {
            writeRideRows(rows, path, rides);
        }
        result.rows = std::move(rows).str();
    } catch (const std::bad_alloc&) {
        result.error = path + ": not enough memory to load it";
    }
    return result;
}

void drawProgress(std::ostream& err, std::size_t done, std::size_t total) {
    constexpr std::size_t width = 40;
    const std::size_t filled = total == 0 ? width : done * width / total;
    err << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << done
        << '/' << total << " files" << std::flush;
}

}  // namespace

RidesWritten writeRidesOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                               std::ostream& out, std::ostream& err,
                               const acceptance::Requirements* requirements,
                               std::int64_t memoryLimit) {
    std::vector<FileResult> results(files.size());
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t next = 0;  // the next file a worker takes

    const auto work = [&] {
        RecordStore store;
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(mutex);
                if (next == files.size()) return;
                index = next++;
            }
            FileResult result = ridesOfFile(files[index], store, requirements, memoryLimit);
            result.done = true;
            {
                const std::lock_guard lock(mutex);
                results[index] = std::move(result);
            }
            finished.notify_all();
        }
    };
    const std::size_t workerCount =
        std::min(files.size(), static_cast<std::size_t>(std::max(jobs, 1)));
    std::vector<std::jthread> workers;
    for (std::size_t i = 0; i < workerCount; ++i) workers.emplace_back(work);

    // The results are written in the order of the files, each as soon as it and all before
    // it are there.
    RidesWritten written;
    if (progress) drawProgress(err, 0, files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileResult result;
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return results[i].done; });
            result = std::move(results[i]);
        }
        out << result.rows;
        if (!result.error.empty() || !result.verdict.empty()) {
            if (progress) err << "\r\033[K";
            if (!result.error.empty()) err << "trelvo-export: " << result.error << '\n';
            err << result.verdict;
        }
        written.allRead = written.allRead && result.error.empty();
        written.allPassed = written.allPassed && result.allPassed;
        if (progress) drawProgress(err, i + 1, files.size());
    }
    if (progress) err << '\n';
    return written;
}

}  // namespace trelvo::exporter
