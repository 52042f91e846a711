// SPDX-License-Identifier: GPL-3.0-or-later
// The rides format: the ride figures of recordings as CSV.
//
// Sections: the CSV lines; the summary lines; the rides of many files.

#include "trelvo_export/rides.h"

#include <optional>
#include <sstream>

namespace trelvo::exporter {

// --- The CSV lines ---

std::string csvField(std::string_view text) {
    // Text with none of these characters comes back unchanged; otherwise `a"b` becomes `"a""b"`
    // and `a,b` becomes `"a,b"`.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

namespace {

std::string directionText(const std::optional<int>& direction) {
    if (!direction) return {};
    // Any positive direction is "up", zero or negative is "down", and no direction gives an empty
    // text.
    return *direction > 0 ? "up" : "down";
}

}  // namespace

std::string ridesHeader(bool judged) {
    std::string header = "file";
    // The columns follow rideFigures() in its order, the same loop writeRideRows uses, so the
    // header and the rows line up.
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
    // With a verdict, verdict->rides must have an entry for every index of rides.rides, since the
    // two are matched by index.
    for (std::size_t i = 0; i < rides.rides.size(); ++i) {
        line = name;
        for (const analysis::RideFigure& figure : analysis::rideFigures()) {
            line += ',';
            // csvCellText gives each figure's text for this ride; it goes in without passing
            // through csvField.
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
    // For example a verdict that does not meet, with 1 of 3 rides passing and no ride down, gives
    // "F: does not meet the requirements: 1 of 3 rides pass, up and down: no".
    return std::string(file) +
           (verdict.meets ? ": meets the requirements: " : ": does not meet the requirements: ") +
           std::to_string(verdict.passing) + " of " + std::to_string(verdict.rides.size()) +
           " rides pass, up and down: " + (verdict.up && verdict.down ? "yes" : "no") + '\n';
}

void writeRides(std::ostream& out, const DataSet& recording) {
    out << ridesHeader();
    // The single-recording path never judges, so the header has no verdict columns.
    writeRideRows(out, recording.filePath,
                  analysis::analyseRides(analysis::rideInputOf(recording.decodedSamples)));
}

// --- The summary lines ---

void writeRideSummary(std::ostream& out, const analysis::RideAnalysis& rides) {
    out << "rides: " << rides.rides.size();
    // The count always comes first; the bracketed text says why there are none, or, when rides
    // were found, where they were found from unless that was the station.
    switch (rides.noRides) {
        case analysis::NoRides::none:
            if (rides.source != analysis::RideSource::station) {
                out << " (" << analysis::rideSourceTexts(rides.source).foundFrom << ")";
            }
            break;
        case analysis::NoRides::noStationSpeed:
            out << " (no station speed)";
            break;
        case analysis::NoRides::stationSpeedZero:
            out << " (the cab never moves: the station speed is 0 throughout, the height does "
                   "not change and the acceleration shows no start)";
            break;
        case analysis::NoRides::allRunsTooShort:
            out << " (the station speed is above 0 for less than 1 s at a time)";
            break;
        case analysis::NoRides::heightRunsTooShort:
            out << " (the station speed is 0 throughout; the height changes for less than 1 s "
                   "at a time)";
            break;
        case analysis::NoRides::unpairedPulses:
            out << " (the station speed is 0 throughout and the height does not change; the "
                   "acceleration has pushes, but none with a push the other way within 120 s)";
            break;
    }
    out << '\n';
    // Figures that could not be worked out print as "-" rather than being left out, so each ride
    // line keeps the same fields.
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
            << figure(r.jerkMax) << " m/s^3";
        // The floor part is added only when at least one of the two floors is known; a missing one
        // prints as "-".
        if (r.startFloor || r.endFloor) {
            const auto floor = [](const std::optional<int>& f) {
                return f ? std::to_string(*f) : std::string("-");
            };
            out << ", floor " << floor(r.startFloor) << " -> " << floor(r.endFloor);
        }
        out << '\n';
    }
}

// --- The rides of many files ---

RidesWritten writeRidesOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                               std::ostream& out, std::ostream& err,
                               const acceptance::Requirements* requirements,
                               std::int64_t memoryLimit) {
    // The requirements pointer is copied into the lambda, so the Requirements it points at must
    // live until writeRowsOfFiles returns; the lambda runs on worker threads, one file per call.
    const auto ridesOf = [requirements](std::string_view file, const std::vector<Sample>& samples) {
        const analysis::RideAnalysis rides = analysis::analyseRides(analysis::rideInputOf(samples));
        // The rows are collected in a string so that writeRowsOfFiles can write each file's lines
        // whole and in the files' order.
        std::ostringstream rows;
        RecordingLines lines;
        if (requirements != nullptr) {
            const acceptance::RecordingVerdict verdict =
                acceptance::judgeRecording(*requirements, rides);
            writeRideRows(rows, file, rides, &verdict);
            lines.note = verdictLine(file, verdict);
            // A recording passes only when every ride passes; one with no rides has 0 of 0 and
            // counts as passed.
            lines.passed = verdict.passing == verdict.rides.size();
        } else {
            // Without requirements the note stays empty and passed stays true.
            writeRideRows(rows, file, rides);
        }
        lines.rows = std::move(rows).str();
        return lines;
    };
    return writeRowsOfFiles(files, jobs, progress, out, err, ridesOf, memoryLimit);
}

}  // namespace trelvo::exporter
