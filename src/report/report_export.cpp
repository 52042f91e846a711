#include "report/report_export.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"

#ifndef TRELVO_REPORT_HOST
#define TRELVO_REPORT_HOST "localhost"
#endif

namespace trelvo {

using namespace std::string_view_literals;

namespace {

// The longest number text: a sign, 17 digits, a point and an exponent ("e-308").
constexpr std::size_t numberTextSize = 32;

// A number as nlohmann json writes a double: the library's own shortest round-trip digits,
// and null for a value that is not finite. Returns the length of the text put at `text`.
std::size_t formatNumber(float value, char* text) {
    if (!std::isfinite(value)) {
        std::memcpy(text, "null", 4);
        return 4;
    }
    char* end = nlohmann::detail::to_chars(text, text + numberTextSize, static_cast<double>(value));
    return static_cast<std::size_t>(end - text);
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Recently formatted values, by their bits. Recordings repeat values a lot (quantised
// readings, constant series), and formatting is most of the cost of the report.
class NumberCache {
public:
    // The text of `value`, formatted at most once while it stays in the cache.
    std::pair<const char*, std::size_t> text(float value) {
        const std::uint32_t bits = bitsOf(value);
        Entry& entry = entries_[(bits * 2654435761u) >> (32 - slotBits)];
        if (!entry.used || entry.bits != bits) {
            entry.length = static_cast<std::uint8_t>(formatNumber(value, entry.text));
            entry.bits = bits;
            entry.used = true;
        }
        return {entry.text, entry.length};
    }

private:
    static constexpr int slotBits = 12;
    struct Entry {
        std::uint32_t bits = 0;
        bool used = false;
        std::uint8_t length = 0;
        char text[numberTextSize];
    };
    std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << slotBits);
};

// The positions of the first series written, in time order. Every series of a set built from
// a recording shares them, so each is formatted once instead of once per series.
class PositionTexts {
public:
    // The text of `position`, the k-th position in time order of the series being written.
    std::pair<const char*, std::size_t> text(int k, float position) {
        const std::uint32_t bits = bitsOf(position);
        const auto index = static_cast<std::size_t>(k);
        if (index < bits_.size()) {
            if (bits_[index] == bits) {
                return {text_.data() + offsets_[index], lengths_[index]};
            }
        } else if (index == bits_.size()) {
            char buffer[numberTextSize];
            const std::size_t length = formatNumber(position, buffer);
            bits_.push_back(bits);
            offsets_.push_back(text_.size());
            lengths_.push_back(static_cast<std::uint8_t>(length));
            text_.append(buffer, length);
            return {text_.data() + offsets_[index], length};
        }
        const std::size_t length = formatNumber(position, scratch_);
        return {scratch_, length};
    }

private:
    std::vector<std::uint32_t> bits_;
    std::vector<std::size_t> offsets_;
    std::vector<std::uint8_t> lengths_;
    std::string text_;
    char scratch_[numberTextSize];
};

// Collects the text in a large buffer and hands it to the stream a buffer at a time.
class ChunkedWriter {
public:
    explicit ChunkedWriter(std::ostream& out) : out_(out), buffer_(std::size_t{1} << 20) {}

    void put(const char* text, std::size_t length) {
        if (used_ + length > buffer_.size()) {
            flush();
        }
        std::memcpy(buffer_.data() + used_, text, length);
        used_ += length;
    }
    void put(std::string_view text) { put(text.data(), text.size()); }
    void put(std::pair<const char*, std::size_t> text) { put(text.first, text.second); }

    bool flush() {
        if (used_ > 0 && out_) {
            out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
        }
        used_ = 0;
        return static_cast<bool>(out_);
    }
    bool good() const { return static_cast<bool>(out_); }

private:
    std::ostream& out_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace

std::string reportPageUrl() { return std::string("https://") + TRELVO_REPORT_HOST + "/sork/graph"; }

std::string generatorCommandLine(const std::string& fileName) {
    return "PDF_Generation.exe " + fileName;
}

// The layout is that of nlohmann json's pretty printing with an indent of four: every member
// and every array element on a line of its own, ",\n" between elements, the closing bracket
// on a line of its own at the indent of its opening line, no line break at the very end. The
// members of the top-level object come sorted by name, "data" before "xSwither".
bool writeReportJson(std::ostream& out, const SeriesSet& set, bool byHeight) {
    ChunkedWriter writer(out);
    int dataLength = 0;
    for (int i = 0; i < seriesCount; ++i) {
        if (set[static_cast<std::size_t>(i)].points.Size > 0) {
            dataLength = i + 1;
        }
    }

    writer.put("{\n");
    if (dataLength > 0) {
        NumberCache values;
        PositionTexts positions;
        writer.put("    \"data\": [");
        for (int i = 0; i < dataLength; ++i) {
            writer.put(i == 0 ? "\n        "sv : ",\n        "sv);
            const PlotSeries& series = set[static_cast<std::size_t>(i)];
            if (series.points.Size == 0) {
                writer.put("null");
                continue;
            }
            writer.put("[");
            for (int k = 0; k < series.points.Size; ++k) {
                const SeriesPoint& point = series.inTimeOrder(k);
                writer.put(k == 0 ? "\n            {\n                \"x\": "sv
                                  : ",\n            {\n                \"x\": "sv);
                writer.put(values.text(point.value));
                writer.put(",\n                \"y\": ");
                writer.put(positions.text(k, point.position));
                writer.put("\n            }");
            }
            writer.put("\n        ]");
            if (!writer.good()) {
                return false;
            }
        }
        writer.put("\n    ],\n");
    }
    writer.put(byHeight ? "    \"xSwither\": true\n}"sv : "    \"xSwither\": false\n}"sv);
    return writer.flush();
}

bool writeReportFile(const SeriesSet& set, const std::string& fileName, bool byHeight,
                     std::string& error) {
    return platform::writeFileAtomically(
        fileName, [&](std::ostream& out) { return writeReportJson(out, set, byHeight); }, error);
}

void exportReport(const SeriesSet& set, const std::string& fileName, bool byHeight,
                  const ReportLaunchers& launchers) {
    launchers.openUrl(reportPageUrl());
    std::string error;
    if (!writeReportFile(set, fileName, byHeight, error)) {
        std::fprintf(stderr, "Could not write the report file %s: %s\n", fileName.c_str(),
                     error.c_str());
        return;
    }
    launchers.runInBackground(generatorCommandLine(fileName));
}

}  // namespace trelvo
