// SPDX-License-Identifier: GPL-3.0-or-later
#include "trelvo_export/writers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "report/report_export.h"
#include "trelvo_export/joints.h"
#include "trelvo_export/rides.h"

namespace trelvo::exporter {

namespace {

constexpr ExportFormat formats[] = {
    {"csv", writeCsv},     {"summary", writeSummary}, {"json", writeReport},
    {"rides", writeRides}, {"joints", writeJoints},   {"compare", nullptr},
};

// Room for the longest shortest form of a float, such as "-1.17549435e-38".
using FloatText = std::array<char, 32>;

std::string_view toText(float value, FloatText& text) {
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), static_cast<std::size_t>(result.ptr - text.data())};
}

struct Range {
    float low = 0.0f;
    float high = 0.0f;
};

Range rangeOf(const std::vector<Sample>& samples, int field) {
    Range r{samples.front()[field], samples.front()[field]};
    for (const Sample& s : samples) {
        r.low = std::min(r.low, s[field]);
        r.high = std::max(r.high, s[field]);
    }
    return r;
}

// The value of the largest magnitude, with its sign.
float largestOf(const std::vector<Sample>& samples, int field) {
    const Range r = rangeOf(samples, field);
    return std::fabs(r.low) > std::fabs(r.high) ? r.low : r.high;
}

void writeRange(std::ostream& out, std::string_view what, Range r, std::string_view unit) {
    out << what << ": " << formatFloat(r.low) << " .. " << formatFloat(r.high) << ' ' << unit
        << '\n';
}

}  // namespace

std::span<const ExportFormat> exportFormats() { return formats; }

const ExportFormat* findExportFormat(std::string_view name) {
    const auto found = std::find_if(std::begin(formats), std::end(formats),
                                    [&](const ExportFormat& f) { return f.name == name; });
    return found == std::end(formats) ? nullptr : found;
}

std::string formatFloat(float value) {
    FloatText text;
    return std::string(toText(value, text));
}

void writeCsv(std::ostream& out, const DataSet& recording) {
    std::string line;
    for (const std::string_view name : sampleFieldNames) {
        if (!line.empty()) line += ',';
        line += name;
    }
    line += '\n';
    out << line;
    FloatText text;
    for (const Sample& s : recording.motionSamples) {
        line.clear();
        for (int f = 0; f < Sample::fieldCount; ++f) {
            if (f != 0) line += ',';
            line += toText(s[f], text);
        }
        line += '\n';
        out << line;
    }
}

void writeSummary(std::ostream& out, const DataSet& recording) {
    const std::vector<Sample>& samples = recording.motionSamples;
    out << "file: " << recording.filePath << '\n';
    out << "samples: " << samples.size() << '\n';
    if (samples.empty()) {
        return;
    }
    const Range time = rangeOf(samples, Sample::time);
    out << "time: " << formatFloat(time.low) << " .. " << formatFloat(time.high) << " ms (span "
        << formatFloat(time.high - time.low) << " ms)\n";
    writeRange(out, "height", rangeOf(samples, Sample::height), "m");
    out << "largest reported speed: " << formatFloat(largestOf(samples, Sample::stationSpeed))
        << " m/s\n";
    out << "largest computed speed: " << formatFloat(largestOf(samples, Sample::computedSpeed))
        << " m/s\n";
    writeRange(out, "smoothed acceleration X", rangeOf(samples, Sample::filteredAccelX), "m/s^2");
    writeRange(out, "smoothed acceleration Z", rangeOf(samples, Sample::filteredAccelZ), "m/s^2");
    writeRange(out, "smoothed acceleration Y", rangeOf(samples, Sample::filteredAccelY), "m/s^2");
    writeRange(out, "temperature", rangeOf(samples, Sample::temperature), "C");
    writeRideSummary(out, analysis::analyseRides(analysis::rideInputOf(recording.decodedSamples)));
}

void writeReport(std::ostream& out, const DataSet& recording) {
    writeReportJson(out, buildSeries(recording), recording.byHeight);
}

}  // namespace trelvo::exporter
