// SPDX-License-Identifier: GPL-3.0-or-later
// trelvo-archive: the lift archive from the command line.
//
// Sections: arguments; number and date texts; the commands; running.

#include "trelvo_archive/run.h"

#include <trelvo_version.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "analysis/figures.h"
#include "archive/archive.h"
#include "protocol/protocol.h"
#include "protocol/protocol_pdf.h"
#include "settings/settings.h"
#include "system/atomic_file.h"
#include "trelvo_export/many_files.h"
#include "trelvo_export/options.h"
#include "trelvo_export/rides.h"

namespace trelvo::archive {

namespace {

// The exit status for every refusal: bad arguments, an unusable archive location, a bad date, an
// ArchiveError, a folder that could not be added, or an output that could not be written.
constexpr int failure = 2;

// Printed after the usage lines for -h or --help; the commands and options it lists must stay in
// step with what parseArguments and checkCommand accept.
const char* helpText =
    "Keeps every visit of every lift: the recordings of each visit, their rides, verdicts and\n"
    "guide-rail joints, in an SQLite file or a company's PostgreSQL database.\n"
    "\n"
    "  add FOLDER...        add each FOLDER as one visit: its lift.toml and its .DAT files\n"
    "    --jobs N           measure N recordings at once (default: one per core)\n"
    "    --replace          replace a visit of the same lift and date\n"
    "  lifts                the fleet: one row per lift, with its last visit\n"
    "  visits LIFT          the visits of lift LIFT (its registration number)\n"
    "  history LIFT         every measured figure of every visit of LIFT\n"
    "  rides LIFT [DATE]    the rides of LIFT's visit on DATE (YYYY-MM-DD; the last by\n"
    "                       default), as trelvo-export --format rides --limits writes them\n"
    "  remove LIFT DATE     delete the visit of LIFT on DATE\n"
    "  protocol LIFT [DATE] the protocol of LIFT's visit on DATE (the last by default) as a\n"
    "                       PDF, by default NUMBER.pdf in the working folder (NUMBER is\n"
    "                       LIFT-YYYYMMDD); figures from the recordings' files, or from\n"
    "                       the archive for a file that is gone or changed"
    "\n"
    "  --archive ARCHIVE    an SQLite file, or a PostgreSQL URI (postgresql://HOST/DB,\n"
    "                       without a password: libpq reads ~/.pgpass); by default the\n"
    "                       settings' archive, else ~/.local/share/trelvo/archive.sqlite\n"
    "  -o, --output OUT     write to OUT instead, replacing it only once it is complete\n"
    "  -h, --help           show this text\n"
    "      --version        show the version and licence\n";

// Returned without a final newline: each caller adds its own, a blank line before helpText or a
// single newline after an error.
std::string usage() {
    return "usage: trelvo-archive [--archive ARCHIVE] [-o OUT] "
           "add [--jobs N] [--replace] FOLDER...\n"
           "       trelvo-archive [--archive ARCHIVE] [-o OUT] lifts | visits LIFT | "
           "history LIFT | rides LIFT [DATE]\n"
           "       trelvo-archive [--archive ARCHIVE] remove LIFT DATE\n"
           "       trelvo-archive [--archive ARCHIVE] protocol LIFT [DATE] [-o FILE.pdf]";
}

// --- Arguments ---

struct Options {
    // The raw --archive text, which parseLocation reads later; archiveGiven tells an explicit
    // value from none, so the settings file is read only when there is none.
    std::string archive;
    bool archiveGiven = false;
    std::string output;
    // Kept as text: runArchive and addVisits turn it into a count with exporter::jobCount, and
    // runArchive refuses it when that count is 0.
    std::string jobs;
    bool replace = false;
    bool help = false;
    bool version = false;
    // Holds, in order, every argument that is not an option, including everything after "--".
    std::vector<std::string> words;  // the command and its arguments
};

struct Parsed {
    Options options;
    std::string error;
};

// Walks the arguments once and stops at the first error; options may come before or after the
// command. For example, "lifts -o f.csv" gives the words {lifts} and the output f.csv.
Parsed parseArguments(const std::vector<std::string_view>& args) {
    Parsed parsed;
    Options& o = parsed.options;
    // Maps each option that takes a value to the Options field it fills, so one loop handles them
    // all; -o and --output share a field, so the later one wins.
    struct ValueOption {
        std::string_view name;
        std::string Options::*field;
    };
    const ValueOption values[] = {
        {"--archive", &Options::archive},
        {"-o", &Options::output},
        {"--output", &Options::output},
        {"--jobs", &Options::jobs},
    };
    bool ended = false;
    // The loop condition stops parsing at the first error, so parsed.error always names the first
    // problem only.
    for (std::size_t i = 0; i < args.size() && parsed.error.empty(); ++i) {
        const std::string_view arg = args[i];
        // A word is anything after "--", an empty argument, a lone "-", or any text that does not
        // start with '-'.
        if (ended || arg.empty() || arg[0] != '-' || arg == "-") {
            o.words.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            ended = true;
        } else if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--replace") {
            o.replace = true;
        } else {
            bool known = false;
            // exporter::optionValue decides whether args[i] names this option and what its value
            // is; matched alone marks the option as known, even when its value is missing.
            for (const ValueOption& option : values) {
                bool matched = false;
                const std::optional<std::string_view> value =
                    exporter::optionValue(args, i, option.name, matched);
                if (!matched) continue;
                known = true;
                // A missing or empty value is an error rather than an empty setting, so an empty
                // field later can only mean that the option was not given.
                if (!value || value->empty()) {
                    parsed.error = "option " + std::string(option.name) + " needs a value";
                } else {
                    o.*option.field = *value;
                    // Compares pointers to members, so that only --archive sets archiveGiven.
                    if (option.field == &Options::archive) o.archiveGiven = true;
                }
            }
            // Any other argument that starts with '-', such as -x, refuses the whole command line.
            if (!known) parsed.error = "unknown option '" + std::string(arg) + "'";
        }
    }
    return parsed;
}

// How many arguments each command takes after its name: at least, at most.
struct Command {
    std::string_view name;
    std::size_t least;
    std::size_t most;
};
// The counts leave out the command's name: rides takes LIFT and an optional DATE, so 1 to 2, and
// add has no upper bound.
constexpr Command commands[] = {
    {"add", 1, SIZE_MAX}, {"lifts", 0, 0},  {"visits", 1, 1},   {"history", 1, 1},
    {"rides", 1, 2},      {"remove", 2, 2}, {"protocol", 1, 2},
};

// Returns an empty string when the words form a valid command, or else the first problem found;
// the option combinations are checked only after the name and the count have passed.
std::string checkCommand(const Options& o) {
    if (o.words.empty()) return "no command given";
    const Command* command = nullptr;
    // The names are distinct, so this scan, which has no break, finds at most one match.
    for (const Command& c : commands) {
        if (o.words[0] == c.name) command = &c;
    }
    if (command == nullptr) return "unknown command '" + o.words[0] + "'";
    // Subtracting 1 is sound here because words is not empty; "visits" alone gives 0 and falls
    // short of its least of 1.
    const std::size_t count = o.words.size() - 1;
    if (count < command->least || count > command->most) {
        return "wrong number of arguments for " + o.words[0];
    }
    // --jobs and --replace affect only add, so any other command refuses them instead of ignoring
    // them.
    if ((!o.jobs.empty() || o.replace) && o.words[0] != "add") {
        return "--jobs and --replace go with add only";
    }
    // remove writes no text at all, so an output file given with it would never be written.
    if (o.words[0] == "remove" && !o.output.empty()) return "-o does not go with remove";
    return {};
}

// --- Number and date texts ---

std::string number(const std::optional<double>& value) {
    // An absent value becomes an empty CSV cell; a present one goes through analysis::formatExact.
    return value ? analysis::formatExact(*value) : std::string();
}

std::string number(const std::optional<int>& value) {
    return value ? std::to_string(*value) : std::string();
}

std::string date(const std::optional<std::chrono::year_month_day>& value) {
    return value ? isoDate(*value) : std::string();
}

// Reports an unparsable text on err itself, so a caller only needs to return failure when the
// result is empty.
std::optional<std::chrono::year_month_day> dateArgument(const std::string& text,
                                                        std::ostream& err) {
    std::optional<std::chrono::year_month_day> day = parseIsoDate(text);
    if (!day) err << "trelvo-archive: '" << text << "' is not a date (YYYY-MM-DD)\n";
    return day;
}

// --- The commands ---

using exporter::csvField;

// Writes one CSV row per lift from archive.lifts(); the id and the address go through csvField,
// while the counts, the verdict and the joined names are written as they come.
void writeLifts(std::ostream& out, Archive& archive) {
    out << "lift,address,rated_speed,visits,last_visit,last_verdict,rides,growing\n";
    for (const LiftRow& row : archive.lifts()) {
        out << csvField(row.lift.id) << ',' << csvField(row.lift.address) << ','
            << number(row.lift.ratedSpeed) << ',' << row.visits << ',' << date(row.lastVisit) << ','
            << row.lastVerdict << ',' << row.rides << ',' << joinedNames(row.growing) << '\n';
    }
}

// Writes one row per visit of the lift; an absent ridesPassing gives an empty cell.
void writeVisits(std::ostream& out, Archive& archive, const std::string& lift) {
    out << "date,purpose,engineer,recordings,rides,rides_passing,verdict\n";
    for (const VisitRow& row : archive.visits(lift)) {
        out << isoDate(row.visit.date) << ',' << csvField(row.visit.purpose) << ','
            << csvField(row.visit.engineer) << ',' << row.recordings << ',' << row.rides << ','
            << number(row.ridesPassing) << ',' << row.verdict << '\n';
    }
}

void writeHistory(std::ostream& out, Archive& archive, const std::string& lift) {
    out << "date,figure,rides,min,median,max,limit_min,limit_max\n";
    for (const HistoryRow& row : archive.history(lift)) {
        // The figure found by its stored name decides how each summary value is written as a cell,
        // in the same way as the rides CSV.
        const analysis::RideFigure* figure = analysis::findRideFigure(row.figure);
        out << isoDate(row.date) << ',' << row.figure << ',' << row.summary.rides << ','
            << analysis::csvCellText(*figure, row.summary.min) << ','
            << analysis::csvCellText(*figure, row.summary.median) << ','
            << analysis::csvCellText(*figure, row.summary.max) << ',' << number(row.limitMin) << ','
            << number(row.limitMax) << '\n';
    }
}

// Writes the same columns as trelvo-export's rides CSV with limits: per stored ride, the file, one
// cell per figure in rideFigures order, then the verdict and the failed figures.
void writeRides(std::ostream& out, Archive& archive, const std::string& lift,
                std::optional<std::chrono::year_month_day> day) {
    out << exporter::ridesHeader(true);
    const std::span<const analysis::RideFigure> figures = analysis::rideFigures();
    // The line buffer is reused across rides, and each line is built whole before it is written.
    std::string line;
    for (const StoredRide& ride : archive.rides(lift, day)) {
        line = csvField(ride.file);
        // ride.values is indexed in step with rideFigures, so each cell lines up with its header
        // column.
        for (std::size_t i = 0; i < figures.size(); ++i) {
            line += ',';
            line += analysis::csvCellText(figures[i], ride.values[i]);
        }
        line += ',' + ride.verdict + ',' + ride.failed + '\n';
        out << line;
    }
}

// Adds each folder as a visit; a folder that cannot be added gives one line on `err` and the
// others go on. One CSV row per visit added.
bool addVisits(std::ostream& out, std::ostream& err, Archive& archive, const Options& o) {
    // Without --jobs there is one job per hardware thread, with a floor of 1 because
    // hardware_concurrency may return 0; a given --jobs was already checked as nonzero in
    // runArchive.
    const int jobs = o.jobs.empty()
                         ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))
                         : exporter::jobCount(o.jobs);
    // Progress is drawn only when standard error is a terminal, so a redirected log gets no
    // control sequences.
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    const auto drawProgress = [&](std::size_t done, std::size_t total) {
        if (progress) exporter::drawProgress(err, done, total);
    };
    bool allAdded = true;
    out << "lift,date,recordings,rides,verdict\n";
    for (std::size_t i = 1; i < o.words.size(); ++i) {
        const AddedVisit added = addVisitFolder(archive, o.words[i], jobs, o.replace, drawProgress);
        // "\r\033[K" returns to the start of the line and clears it, wiping the progress bar
        // before an error line or the next folder.
        if (progress) err << "\r\033[K" << std::flush;
        // A failed folder is reported and skipped; allAdded becomes false so that the exit status
        // is failure, but the rows of the folders that were added are still written.
        if (!added.visit) {
            err << "trelvo-archive: " << added.error << '\n';
            allAdded = false;
            continue;
        }
        // judgeVisit supplies the ride count and the verdict shown in the visit's row.
        const VisitJudgement judgement = judgeVisit(*added.visit);
        out << csvField(added.visit->card.lift.id) << ',' << isoDate(added.visit->card.visit.date)
            << ',' << added.visit->recordings.size() << ',' << judgement.rides << ','
            << judgement.verdict << '\n';
    }
    return allAdded;
}

// Writes the protocol of the visit to OUT, or to NUMBER.pdf in the working folder (a '/' of
// the lift's number made '_', so that the name stays in the folder), in one piece; its path
// goes to standard output.
bool writeProtocol(std::ostream& out, std::ostream& err, Archive& archive, const Options& o,
                   std::optional<std::chrono::year_month_day> day) {
    // The protocol always uses one job per hardware thread, because checkCommand refuses --jobs
    // with protocol.
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const protocol::Protocol p = protocol::gatherProtocol(archive, o.words[1], day, jobs);
    std::string path = o.output;
    if (path.empty()) {
        // Only the default name is changed: a number such as "K/4" becomes K_4.pdf, while a path
        // given with -o keeps its slashes.
        path = p.number + ".pdf";
        std::replace(path.begin(), path.end(), '/', '_');
    }
    // Two errors are kept apart: drawError from the PDF writer and writeError from the file
    // writer; the message uses drawError when it is set.
    std::string drawError;
    std::string writeError;
    const bool written = platform::writeFileAtomically(
        path,
        [&](std::ostream& to) {
            const bool drawn = protocol::writeProtocolPdf(p, to, drawError);
            if (!to) drawError.clear();  // the file could not take it: the writer knows why
            return drawn;
        },
        writeError);
    if (!written) {
        // With drawError empty, the failure lies in the file, so the message names the path and
        // the writer's reason.
        err << "trelvo-archive: "
            << (drawError.empty() ? path + ": cannot write: " + writeError : drawError) << '\n';
        return false;
    }
    // Only the path goes to standard output, since the PDF itself is in the file.
    out << path << '\n';
    return true;
}

// Writes `text` to standard output, or to OUT in one piece.
bool writeOutput(const Options& o, std::ostream& out, std::ostream& err, const std::string& text) {
    // Without -o the text goes to out and is flushed at once, so a write failure shows in the
    // stream's state before the function returns.
    if (o.output.empty()) {
        out << text;
        out.flush();
        if (!out) err << "trelvo-archive: standard output: write error\n";
        return static_cast<bool>(out);
    }
    std::string error;
    // The lambda reports false when the stream has failed, so an incomplete write counts as a
    // failure of writeFileAtomically.
    const auto write = [&](std::ostream& to) { return static_cast<bool>(to << text); };
    if (!platform::writeFileAtomically(o.output, write, error)) {
        err << "trelvo-archive: " << o.output << ": cannot write: " << error << '\n';
        return false;
    }
    return true;
}

}  // namespace

// --- Running ---

int runArchive(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
    // The order matters: argument errors first, then help and version, which need no command, then
    // the command check, --jobs, the archive location and the date, and only then is the archive
    // opened.
    const Parsed parsed = parseArguments(args);
    const Options& o = parsed.options;
    if (!parsed.error.empty()) {
        err << "trelvo-archive: " << parsed.error << '\n' << usage() << '\n';
        return failure;
    }
    // Help takes precedence over --version and over any command or missing command.
    if (o.help) {
        out << usage() << "\n\n" << helpText;
        return 0;
    }
    if (o.version) {
        out << "trelvo-archive " << TRELVO_VERSION << '\n' << TRELVO_VERSION_NOTICE;
        return 0;
    }
    if (const std::string error = checkCommand(o); !error.empty()) {
        err << "trelvo-archive: " << error << '\n' << usage() << '\n';
        return failure;
    }
    // jobCount gives 0 for a text it refuses, so a bad --jobs is refused here before the archive
    // is opened.
    if (!o.jobs.empty() && exporter::jobCount(o.jobs) == 0) {
        err << "trelvo-archive: --jobs needs a whole number from 1 to 1024\n" << usage() << '\n';
        return failure;
    }
    std::string archiveText = o.archive;
    // Without --archive, the settings' archive is used when a settings path exists; otherwise
    // archiveText stays empty and parseLocation decides what that means.
    if (!o.archiveGiven) {
        const std::filesystem::path settings = settingsFilePath();
        if (!settings.empty()) archiveText = loadSettings(settings, err).archive;
    }
    std::string error;
    const std::optional<Location> location = parseLocation(archiveText, error);
    if (!location) {
        err << "trelvo-archive: " << error << '\n';
        return failure;
    }
    const std::string& command = o.words[0];
    std::optional<std::chrono::year_month_day> day;
    // The DATE is words[2]: optional for rides and protocol, required for remove, whose count is
    // exactly 2; a bad date is refused before the archive is touched.
    if (((command == "rides" || command == "protocol") && o.words.size() == 3) ||
        command == "remove") {
        day = dateArgument(o.words[2], err);
        if (!day) return failure;
    }
    // The output is made whole before it is written, so that a refusal part-way writes none.
    std::ostringstream text;
    bool done = true;
    try {
        // Opening the archive and every command below may throw ArchiveError, which is reported as
        // a single line with status failure.
        Archive archive(*location);
        if (command == "add") {
            done = addVisits(text, err, archive, o);
        } else if (command == "lifts") {
            writeLifts(text, archive);
        } else if (command == "visits") {
            writeVisits(text, archive, o.words[1]);
        } else if (command == "history") {
            writeHistory(text, archive, o.words[1]);
        } else if (command == "rides") {
            writeRides(text, archive, o.words[1], day);
        } else if (command == "remove") {
            // remove writes no text, so it returns before writeOutput.
            archive.removeVisit(o.words[1], *day);
            return 0;
        } else if (command == "protocol") {
            // protocol writes its own file and prints its path, so it bypasses the buffered text
            // and writeOutput.
            return writeProtocol(out, err, archive, o, day) ? 0 : failure;
        }
    } catch (const ArchiveError& e) {
        err << "trelvo-archive: " << e.what() << '\n';
        return failure;
    }
    // writeOutput runs even when add failed for some folder, so the rows of the visits that were
    // added still come out; "&& done" then makes the status failure.
    return writeOutput(o, out, err, text.str()) && done ? 0 : failure;
}

}  // namespace trelvo::archive
