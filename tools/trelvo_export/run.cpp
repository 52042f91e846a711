// SPDX-License-Identifier: GPL-3.0-or-later
#include "trelvo_export/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <trelvo_version.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/dat_reader.h"
#include "device/decode.h"
#include "device/motion.h"
#include "system/atomic_file.h"
#include "trelvo_export/compare.h"
#include "trelvo_export/joints.h"
#include "trelvo_export/many_files.h"
#include "trelvo_export/options.h"
#include "trelvo_export/rides.h"
#include "trelvo_export/writers.h"

namespace trelvo::exporter {

namespace {

// The exit status of a run that could not be done: bad arguments, an unreadable input or
// requirements file, or output that could not be written.
constexpr int failure = 2;
constexpr int ridesFailed = 1;  // with --limits: a ride failed or lacked a limited figure

const char* helpText =
    "Writes the samples of a recording of the recorder to standard output or to OUT.\n"
    "\n"
    "  --format csv       one row per sample, the 40 sample fields (the default)\n"
    "  --format summary   number of samples, time span, height, speeds, accelerations,\n"
    "                     temperature\n"
    "  --format json      the report file that the report button writes (PDFexport.json)\n"
    "  --format rides     the ride quality figures of every ride, one CSV line per ride, of\n"
    "                     every FILE and every .DAT file of every FOLDER, read in parallel\n"
    "  --format joints    the guide-rail joints that the rides' sideways vibration shows, one\n"
    "                     CSV line per joint, of files and folders as for rides\n"
    "  --jobs N           rides, joints: read N files at once (default: one per core)\n"
    "  --format compare   the ride quality figures of the rides FILE:RIDE (two or more;\n"
    "                     the last ':' separates the ride's number) side by side, one CSV\n"
    "                     row per figure, and their difference when there are two\n"
    "  --limits FILE      rides: judge every ride by the requirements file FILE (TOML):\n"
    "                     the columns verdict and failed, and a line per recording on\n"
    "                     standard error; exit status 1 when a ride does not pass\n"
    "  --by-height        json: heights instead of times as positions\n"
    "  --zero-axes        json: accelerations relative to the sixth sample\n"
    "  -o, --output OUT   write to OUT instead, replacing it only once it is complete\n"
    "  -h, --help         show this text\n"
    "      --version      show the version and licence\n";

// Writes what `write` gives to standard output, or to OUT in one piece, so that a failed run
// leaves no half-written file. False, with one line on `err`, when it could not be written.
bool writeOutput(const Options& options, std::ostream& out, std::ostream& err,
                 const std::function<bool(std::ostream&)>& write) {
    // An empty output means standard output, written as it goes; a failed run may then leave part
    // of it written.
    if (options.output.empty()) {
        // Whether standard output took everything is told by the stream's state after the flush.
        write(out);
        out.flush();
        if (!out) {
            err << "trelvo-export: standard output: write error\n";
            return false;
        }
    } else if (std::string error; !platform::writeFileAtomically(options.output, write, error)) {
        err << "trelvo-export: " << options.output << ": cannot write: " << error << '\n';
        return false;
    }
    return true;
}

// The rides or the joints of every file and folder named, written to standard output or to
// OUT.
int runManyFiles(const Options& options, std::ostream& out, std::ostream& err,
                 std::int64_t memoryLimit) {
    const bool joints = options.format == "joints";
    std::optional<acceptance::Requirements> requirements;
    // The requirements file is loaded before any folder is listed or file read, so a bad one ends
    // the run with status 2 and no output.
    if (!options.limits.empty()) {
        acceptance::LoadedRequirements loaded = acceptance::loadRequirements(options.limits);
        if (!loaded.requirements) {
            err << loaded.error << '\n';
            return failure;
        }
        requirements = std::move(loaded.requirements);
    }
    // Null when there are no limits; writeRidesOfFiles then writes no verdict columns and no
    // verdict lines.
    const acceptance::Requirements* judge = requirements ? &*requirements : nullptr;
    bool failed = false;
    bool allPassed = true;
    // A folder that cannot be listed sets `failed` here, yet the files that were found are still
    // written; the run then ends with status 2.
    const std::vector<std::string> files = recordingFiles(options.inputs, err, failed);
    const int jobs = options.jobs.empty()
                         ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))
                         : jobCount(options);
    // The bar is drawn only for more than one file and only when standard error is a terminal, so
    // logs and pipes get no carriage returns.
    const bool progress = files.size() > 1 && ::isatty(STDERR_FILENO) == 1;
    const auto write = [&](std::ostream& to) {
        if (joints) {
            to << jointsHeader();
            // The header is written even when no file could be read; for joints allPassed stays
            // true, so the status is 0 or 2.
            failed = !writeJointsOfFiles(files, jobs, progress, to, err, memoryLimit) || failed;
            return static_cast<bool>(to);
        }
        to << ridesHeader(judge != nullptr);
        const RidesWritten written =
            writeRidesOfFiles(files, jobs, progress, to, err, judge, memoryLimit);
        failed = failed || !written.allRead;
        // Only one writeRidesOfFiles call runs per run, so its result is taken as it is.
        allPassed = written.allPassed;
        return static_cast<bool>(to);
    };
    if (!writeOutput(options, out, err, write)) {
        return failure;
    }
    // Unreadable inputs come before failed rides: status 2 if any input could not be read, else 1
    // if a judged ride did not pass, else 0.
    return failed ? failure : allPassed ? 0 : ridesFailed;
}

// The rides of `options.inputs` (FILE:RIDE) side by side, written to standard output or to
// OUT; nothing is written when any of them cannot be had.
int runCompare(const Options& options, std::ostream& out, std::ostream& err,
               std::int64_t memoryLimit) {
    std::string error;
    // All rides are read before the output is opened, so on an error nothing is written to
    // standard output or OUT.
    const std::vector<ComparedColumn> columns = comparedRides(options.inputs, error, memoryLimit);
    if (!error.empty()) {
        err << "trelvo-export: " << error << '\n';
        return failure;
    }
    const bool written = writeOutput(options, out, err, [&](std::ostream& to) {
        writeComparison(to, columns);
        return static_cast<bool>(to);
    });
    return written ? 0 : failure;
}

}  // namespace

int runExport(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
              std::int64_t memoryLimit) {
    const ParsedArguments parsed = parseArguments(args);
    if (!parsed.error.empty()) {
        // A bad command line prints the reason and the synopsis on standard error.
        err << "trelvo-export: " << parsed.error << '\n' << usage() << '\n';
        return failure;
    }
    const Options& options = parsed.options;
    if (options.help) {
        // Help and version go to standard output with status 0, and no input is checked for them.
        out << usage() << "\n\n" << helpText;
        return 0;
    }
    if (options.version) {
        out << "trelvo-export " << TRELVO_VERSION << '\n' << TRELVO_VERSION_NOTICE;
        return 0;
    }
    // Formats that take several inputs are dispatched before the single-input check, which reads
    // options.input only.
    if (readsManyFiles(options.format)) {
        return runManyFiles(options, out, err, memoryLimit);
    }
    if (options.format == "compare") {
        return runCompare(options, out, err, memoryLimit);
    }
    // The single file is checked before loading; for instance one whose load would need more than
    // memoryLimit bytes is refused with its reason.
    if (const std::string why = whyUnreadable(options.input, memoryLimit); !why.empty()) {
        err << "trelvo-export: " << options.input << ": " << why << '\n';
        return failure;
    }

    // Declared outside the try so that the recording outlives it; an out-of-memory load ends the
    // run with status 2 before anything is written.
    DataSet recording;
    try {
        recording = loadRecording(options.input, [memoryLimit](std::string path) {
            // The program reads one recording: its records are given back once decoded,
            // before the motion and the figures take their memory.
            RecordStore store;
            return decodeFileWith(std::move(path), store, memoryLimit);
        });
    } catch (const std::bad_alloc&) {
        err << "trelvo-export: " << options.input << ": not enough memory to load it\n";
        return failure;
    }

    // The two view options are copied onto the data set; parseArguments allowed them only with
    // json.
    recording.byHeight = options.byHeight;
    recording.zeroAxes = options.zeroAxes;
    // parseArguments already refused unknown formats, so the lookup cannot give null here.
    const ExportFormat& format = *findExportFormat(options.format);
    const bool written = writeOutput(options, out, err, [&](std::ostream& to) {
        format.write(to, recording);
        return static_cast<bool>(to);
    });
    return written ? 0 : failure;
}

}  // namespace trelvo::exporter
