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

// Order matters: csv comes first because it is the default, and compare carries a null writer, so
// a caller that looks it up must not call its write.
constexpr ExportFormat formats[] = {
    {"csv", writeCsv},     {"summary", writeSummary}, {"json", writeReport},
    {"rides", writeRides}, {"joints", writeJoints},   {"compare", nullptr},
};

// Room for the longest shortest form of a float, such as "-1.17549435e-38".
using FloatText = std::array<char, 32>;

std::string_view toText(float value, FloatText& text) {
    // With no format or precision, std::to_chars writes the shortest text that reads back as the
    // same float, and result.ptr marks where that text ends.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    // The view points into `text`, so it is only good while that buffer lives and until the next
    // call writes into it again.
    return {text.data(), static_cast<std::size_t>(result.ptr - text.data())};
}

struct Range {
    float low = 0.0f;
    float high = 0.0f;
};

// The fields whose ranges the summary shows.
constexpr std::array<int, 8> rangedFields = {
    Sample::time,           Sample::height,         Sample::stationSpeed,   Sample::computedSpeed,
    Sample::filteredAccelX, Sample::filteredAccelZ, Sample::filteredAccelY, Sample::temperature,
};

// The range of each of rangedFields, in its order, in one pass over the samples, which are
// large; none may be empty.
std::array<Range, rangedFields.size()> rangesOf(const std::vector<Sample>& samples) {
    // Each range starts at the first sample's value, not at zero, so heights that run 3 .. 8 do
    // not come out as 0 .. 8; front() is why samples may not be empty.
    std::array<Range, rangedFields.size()> ranges;
    for (std::size_t f = 0; f < rangedFields.size(); ++f) {
        const float first = samples.front()[rangedFields[f]];
        ranges[f] = {first, first};
    }
    // All eight ranges grow together, so the large sample vector is read once rather than once per
    // field.
    for (const Sample& s : samples) {
        for (std::size_t f = 0; f < rangedFields.size(); ++f) {
            ranges[f].low = std::min(ranges[f].low, s[rangedFields[f]]);
            ranges[f].high = std::max(ranges[f].high, s[rangedFields[f]]);
        }
    }
    return ranges;
}

// The range of `field`, one of rangedFields.
Range rangeIn(const std::array<Range, rangedFields.size()>& ranges, int field) {
    const auto at = std::find(rangedFields.begin(), rangedFields.end(), field);
    // The field's place in rangedFields picks its range; Sample::stationSpeed is third, so it gets
    // ranges[2].
    return ranges[static_cast<std::size_t>(at - rangedFields.begin())];
}

// The value of the largest magnitude, with its sign.
float largestOf(Range r) { return std::fabs(r.low) > std::fabs(r.high) ? r.low : r.high; }

void writeRange(std::ostream& out, std::string_view what, Range r, std::string_view unit) {
    out << what << ": " << formatFloat(r.low) << " .. " << formatFloat(r.high) << ' ' << unit
        << '\n';
}

}  // namespace

std::span<const ExportFormat> exportFormats() { return formats; }

const ExportFormat* findExportFormat(std::string_view name) {
    // A linear search over the static table; the pointer it returns stays valid for the whole run.
    const auto found = std::find_if(std::begin(formats), std::end(formats),
                                    [&](const ExportFormat& f) { return f.name == name; });
    return found == std::end(formats) ? nullptr : found;
}

std::string formatFloat(float value) {
    // The text is copied into a string because the buffer it was written to ends with this call.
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
    // The line string and the float buffer are reused for every row, and each row goes to the
    // stream in one insertion.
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
    // An empty recording stops after its count, since rangesOf needs at least one sample.
    if (samples.empty()) {
        return;
    }
    const std::array<Range, rangedFields.size()> ranges = rangesOf(samples);
    const Range time = rangeIn(ranges, Sample::time);
    // The span is high minus low, so times of 120 .. 5120 ms print a span of 5000 ms.
    out << "time: " << formatFloat(time.low) << " .. " << formatFloat(time.high) << " ms (span "
        << formatFloat(time.high - time.low) << " ms)\n";
    writeRange(out, "height", rangeIn(ranges, Sample::height), "m");
    // largestOf keeps the sign, so speeds from -7 to 5 report -7.
    out << "largest reported speed: "
        << formatFloat(largestOf(rangeIn(ranges, Sample::stationSpeed))) << " m/s\n";
    out << "largest computed speed: "
        << formatFloat(largestOf(rangeIn(ranges, Sample::computedSpeed))) << " m/s\n";
    writeRange(out, "smoothed acceleration X", rangeIn(ranges, Sample::filteredAccelX), "m/s^2");
    writeRange(out, "smoothed acceleration Z", rangeIn(ranges, Sample::filteredAccelZ), "m/s^2");
    writeRange(out, "smoothed acceleration Y", rangeIn(ranges, Sample::filteredAccelY), "m/s^2");
    writeRange(out, "temperature", rangeIn(ranges, Sample::temperature), "C");
    // The ride part works from decodedSamples, not from the motionSamples used above.
    writeRideSummary(out, analysis::analyseRides(analysis::rideInputOf(recording.decodedSamples)));
}

void writeReport(std::ostream& out, const DataSet& recording) {
    // The series is built from the recording and written with its byHeight setting.
    writeReportJson(out, buildSeries(recording), recording.byHeight);
}

}  // namespace trelvo::exporter
