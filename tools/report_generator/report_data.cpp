// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/report_data.h"

#include <simdjson.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "report/report_format.h"

namespace trelvo::reportgen {

namespace {

// NaN marks a gap: every comparison with it is false, and readSeries also uses it as the starting
// value for a member not yet read.
constexpr double gap = std::numeric_limits<double>::quiet_NaN();

// A point's value or position: a number, or null for a gap.
bool coordinate(simdjson::dom::element e, double& out) {
    // A null becomes a gap and counts as read; any other value must convert to a double.
    if (e.is_null()) {
        out = gap;
        return true;
    }
    return e.get_double().get(out) == simdjson::SUCCESS;
}

using report_format::byHeightKey;
using report_format::dataKey;
using report_format::positionKey;
using report_format::valueKey;

// A member's name as the report spells it, in quotes, for messages.
std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Indices in messages start at 0, as they do in the file.
std::string pointName(std::size_t series, std::size_t point) {
    return "series " + std::to_string(series) + ", point " + std::to_string(point);
}

// Reads the series array into `data`; false with `error` set when it has another shape.
bool readSeries(simdjson::dom::element element, ReportData& data, std::size_t& seriesSeen,
                std::string& error) {
    simdjson::dom::array all;
    if (element.get_array().get(all) != simdjson::SUCCESS) {
        error = quoted(dataKey) + " is not an array";
        return false;
    }
    for (simdjson::dom::element seriesElement : all) {
        simdjson::dom::array points;
        if (seriesElement.get_array().get(points) != simdjson::SUCCESS) {
            error = "element " + std::to_string(seriesSeen) + " of " + quoted(dataKey) +
                    " is not an array of points";
            return false;
        }
        // Checked before data.series is indexed: that array has exactly seriesCount slots, and
        // this stops a series beyond them. seriesSeen is owned by parsePadded.
        if (seriesSeen == static_cast<std::size_t>(seriesCount)) {
            error = quoted(dataKey) + " holds more than " + std::to_string(seriesCount) + " series";
            return false;
        }
        std::vector<ReportPoint>& series = data.series[seriesSeen];
        series.reserve(points.size());
        for (simdjson::dom::element pointElement : points) {
            simdjson::dom::object point;
            if (pointElement.get_object().get(point) != simdjson::SUCCESS) {
                error = pointName(seriesSeen, series.size()) + " is not an object";
                return false;
            }
            // Members other than the value and the position are skipped. A repeated one just
            // overwrites the earlier one.
            ReportPoint p{gap, gap};
            bool hasValue = false, hasPosition = false;
            for (const simdjson::dom::key_value_pair member : point) {
                const bool isValue = member.key == valueKey;
                if (!isValue && member.key != positionKey) continue;
                if (!coordinate(member.value, isValue ? p.value : p.position)) {
                    error = pointName(seriesSeen, series.size()) + ": " + quoted(member.key) +
                            " is not a number";
                    return false;
                }
                (isValue ? hasValue : hasPosition) = true;
            }
            // When both are missing, the value is the one named.
            if (!hasValue || !hasPosition) {
                error = pointName(seriesSeen, series.size()) + " has no " +
                        quoted(hasValue ? positionKey : valueKey);
                return false;
            }
            series.push_back(p);
        }
        // Each series is compared with series 0, so all of them end up the same length. For
        // example, 5 points in series 0 and 4 in series 2 are rejected.
        if (seriesSeen > 0 && series.size() != data.series[0].size()) {
            error = "series " + std::to_string(seriesSeen) + " holds " +
                    std::to_string(series.size()) + " points, series 0 holds " +
                    std::to_string(data.series[0].size());
            return false;
        }
        // Counted only after the whole series passed, so messages about this series use its own
        // index.
        ++seriesSeen;
    }
    return true;
}

std::optional<ReportData> parsePadded(const simdjson::padded_string& text, std::string& error) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (const auto code = parser.parse(text).get(root); code != simdjson::SUCCESS) {
        error = std::string("the report is not valid JSON: ") + simdjson::error_message(code);
        return std::nullopt;
    }
    simdjson::dom::object top;
    if (root.get_object().get(top) != simdjson::SUCCESS) {
        error = "the report is not a JSON object";
        return std::nullopt;
    }

    ReportData data;
    bool sawData = false, sawHeightFlag = false;
    std::size_t seriesSeen = 0;
    // Members are taken in file order, and any others are ignored.
    for (const simdjson::dom::key_value_pair member : top) {
        if (member.key == dataKey) {
            // A second data member is rejected; it would otherwise carry on filling slots from
            // where the first one stopped.
            if (sawData) {
                error = "the report has " + quoted(dataKey) + " twice";
                return std::nullopt;
            }
            sawData = true;
            if (!readSeries(member.value, data, seriesSeen, error)) return std::nullopt;
        } else if (member.key == byHeightKey) {
            // A repeated flag is accepted, and the last one wins.
            if (member.value.get_bool().get(data.byHeight) != simdjson::SUCCESS) {
                error = quoted(byHeightKey) + " is not true or false";
                return std::nullopt;
            }
            sawHeightFlag = true;
        }
    }
    if (!sawHeightFlag) {
        error = "the report has no " + quoted(byHeightKey) + " (true or false)";
        return std::nullopt;
    }
    // Because every series has the length of series 0, an empty series 0 means every series is
    // empty.
    if (seriesSeen == 0 || data.pointCount() == 0) {
        error = "the report holds no samples: " + quoted(dataKey) +
                " is missing or empty (a recording of two samples or fewer gives none)";
        return std::nullopt;
    }
    // Too many series are already rejected in readSeries; here only too few remain.
    if (seriesSeen != static_cast<std::size_t>(seriesCount)) {
        error = quoted(dataKey) + " holds " + std::to_string(seriesSeen) + " series, not " +
                std::to_string(seriesCount);
        return std::nullopt;
    }
    return data;
}

}  // namespace

std::optional<ReportData> parseReport(std::string_view text, std::string& error) {
    // simdjson needs padding after the text, so the text goes into a padded string first.
    return parsePadded(simdjson::padded_string(text), error);
}

std::optional<ReportData> readReportFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // A folder is caught before the stream is opened. If the check itself fails, ec is set and the
    // result is false, which leaves the problem to the read below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the report: it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    simdjson::padded_string text;
    // The size comes from seeking to the end. An empty file leaves the text empty, and parsing
    // then rejects it as not valid JSON.
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0);
        if (size > 0) {
            text = simdjson::padded_string(static_cast<std::size_t>(size));
            in.read(text.data(), size);
        }
    }
    // This catches a failed open, a failed seek and a short read alike; the message comes from
    // errno.
    if (!in) {
        error = "cannot read the report: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    return parsePadded(text, error);
}

void restoreTimeOrder(ReportData& data) {
    if (data.byHeight) return;
    const auto& first = data.series[0];
    std::size_t wrap = 0;
    // Finds the single index where the position drops. For example, positions 7, 8, 9, 1, 2 give
    // wrap = 3. A NaN gap never counts as a drop, because comparisons with it are false.
    for (std::size_t k = 1; k < first.size(); ++k) {
        if (first[k].position < first[k - 1].position) {
            if (wrap != 0) return;  // more than one step back: not a ring
            wrap = k;
        }
    }
    // wrap 0 means the positions are already in order. A last position above the first means the
    // tail ran past the head, which is no ring, so the data is left as it is.
    if (wrap == 0 || first.back().position > first.front().position) return;
    // Every series is rotated by the same amount so that the k-th points still belong to one
    // sample. In the example above, the positions become 1, 2, 7, 8, 9.
    for (auto& s : data.series) {
        std::rotate(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(wrap), s.end());
    }
}

}  // namespace trelvo::reportgen
