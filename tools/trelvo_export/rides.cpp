// SPDX-License-Identifier: GPL-3.0-or-later
// The rides format: the ride figures of recordings as CSV.
//
// Sections: number texts; the CSV lines; the summary lines; the rides of many files.

#include "trelvo_export/rides.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "trelvo_export/many_files.h"

namespace trelvo::exporter {

// --- Number texts ---

namespace {

// Room for any double in fixed notation, the longest being the smallest subnormal.
using NumberText = std::array<char, 1100>;

template <typename... Format>
std::string fixed(double value, Format... format) {
    NumberText text;
    const auto r = std::to_chars(text.data(), text.data() + text.size(), value,
                                 std::chars_format::fixed, format...);
    return std::string(text.data(), r.ptr);
}

}  // namespace

std::string formatFigure(double value) {
    if (value == 0.0) return "0";
    constexpr int digits = 6;
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    return fixed(value, std::max(0, digits - 1 - magnitude));
}

std::string formatExact(double value) { return fixed(value); }

std::string formatExact(float value) {
    NumberText text;
    const auto r =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return std::string(text.data(), r.ptr);
}

// --- The CSV lines ---

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

namespace {

constexpr std::string_view columns =
    "file,ride,start_ms,duration_s,direction,start_height_m,end_height_m,distance_m,v_max,v95,"
    "v_station_max,a_max,a95_acc,d_max,a95_dec,jerk_max,x_pp_max,x_a95,y_pp_max,y_a95,z_pp_max,"
    "z_a95,z_nc_pp_max,sound_max,sound_eq";

template <typename T>
std::string orEmpty(const std::optional<T>& value, std::string (*format)(T)) {
    return value ? format(*value) : std::string();
}

std::string directionText(const std::optional<int>& direction) {
    if (!direction) return {};
    return *direction > 0 ? "up" : "down";
}

}  // namespace

std::string ridesHeader() { return std::string(columns) + '\n'; }

void writeRideRows(std::ostream& out, std::string_view file, const analysis::RideAnalysis& rides) {
    const std::string name = csvField(file);
    std::string line;
    for (const analysis::Ride& r : rides.rides) {
        line = name;
        const auto add = [&](const std::string& cell) {
            line += ',';
            line += cell;
        };
        add(std::to_string(r.number));
        add(orEmpty<float>(r.startTime, formatExact));
        add(formatExact(r.durationS));
        add(directionText(r.direction));
        add(orEmpty<float>(r.startHeight, formatExact));
        add(orEmpty<float>(r.endHeight, formatExact));
        for (const std::optional<double>* figure :
             {&r.distance, &r.vMax, &r.v95, &r.vStationMax, &r.aMax, &r.a95Acc, &r.dMax, &r.a95Dec,
              &r.jerkMax, &r.xPpMax, &r.xA95, &r.yPpMax, &r.yA95, &r.zPpMax, &r.zA95, &r.zNcPpMax,
              &r.soundMax, &r.soundEq}) {
            add(orEmpty<double>(*figure, formatFigure));
        }
        line += '\n';
        out << line;
    }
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

// --- The rides of many files ---

bool writeRidesOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                       std::ostream& out, std::ostream& err, std::int64_t memoryLimit) {
    return writeRowsOfFiles(
        files, jobs, progress, out, err,
        [](std::ostream& rows, std::string_view file, const std::vector<Sample>& samples) {
            writeRideRows(rows, file, analysis::analyseRides(analysis::rideInputOf(samples)));
        },
        memoryLimit);
}

}  // namespace trelvo::exporter
