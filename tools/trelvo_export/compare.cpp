// SPDX-License-Identifier: GPL-3.0-or-later
// The compare format: the figures of rides of any recordings side by side.

#include "trelvo_export/compare.h"

#include <charconv>
#include <map>
#include <new>

#include "analysis/figure_comparison.h"
#include "device/decode.h"
#include "trelvo_export/rides.h"
#include "trelvo_export/run.h"

namespace trelvo::exporter {

// Splits at the last ':', so "C:/x.DAT:3" gives the file "C:/x.DAT" and ride 3; from_chars must
// consume the whole ride text, and the result must be at least 1, so "3x", "+3" and "0" are all
// refused.
std::optional<RideArgument> parseRideArgument(std::string_view argument, std::string& error) {
    const std::size_t colon = argument.rfind(':');
    // A missing colon and a trailing colon both mean that there is no ride number.
    if (colon == std::string_view::npos || colon + 1 == argument.size()) {
        error = std::string(argument) + ": no ride number: give FILE:RIDE";
        return std::nullopt;
    }
    const std::string_view number = argument.substr(colon + 1);
    RideArgument parsed{std::string(argument.substr(0, colon)), 0};
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, parsed.ride);
    // An overflow sets ec, so a ride number too large for an int is refused with the same message;
    // "-2" parses but fails the check for at least 1.
    if (ec != std::errc() || ptr != end || parsed.ride < 1) {
        error = std::string(argument) + ": the ride number '" + std::string(number) +
                "' is not a positive whole number";
        return std::nullopt;
    }
    // The file is checked last, so ":3" passes the number checks and is then refused for having no
    // file.
    if (parsed.file.empty()) {
        error = std::string(argument) + ": no file before the ride number";
        return std::nullopt;
    }
    return parsed;
}

void writeComparison(std::ostream& out, std::span<const ComparedColumn> columns) {
    // A difference column is added only for exactly two rides; csvDifferenceText computes it from
    // the first ride and the second.
    const bool difference = columns.size() == 2;
    std::string line = "figure";
    for (const ComparedColumn& column : columns) {
        line += ',';
        line += csvField(column.name);
    }
    out << line << (difference ? ",difference\n" : "\n");
    // One row per figure, in the order of comparedFigures, with each cell written as the rides CSV
    // writes it.
    for (const analysis::RideFigure& figure : analysis::comparedFigures()) {
        line = figure.name;
        for (const ComparedColumn& column : columns) {
            line += ',';
            line += analysis::csvCellText(figure, column.ride);
        }
        if (difference) {
            line += ',';
            line += analysis::csvDifferenceText(figure, columns[0].ride, columns[1].ride);
        }
        out << line << '\n';
    }
}

std::vector<ComparedColumn> comparedRides(const std::vector<std::string>& arguments,
                                          std::string& error, std::int64_t memoryLimit) {
    // Caches analyses by file path, so naming two rides of one file decodes and analyses that file
    // only once.
    std::map<std::string, analysis::RideAnalysis> read;  // each file once
    std::vector<ComparedColumn> columns;
    for (const std::string& argument : arguments) {
        const std::optional<RideArgument> parsed = parseRideArgument(argument, error);
        if (!parsed) {
            // The first bad argument ends the whole comparison; parseRideArgument has already set
            // error.
            return {};
        }
        auto found = read.find(parsed->file);
        if (found == read.end()) {
            // whyUnreadable checks the file, including the memory limit, before any decoding; its
            // reason becomes the error line.
            if (const std::string why = whyUnreadable(parsed->file, memoryLimit); !why.empty()) {
                error = parsed->file + ": " + why;
                return {};
            }
            try {
                const std::vector<Sample> samples = decodeFile(parsed->file, memoryLimit);
                found = read.emplace(parsed->file,
                                     analysis::analyseRides(analysis::rideInputOf(samples)))
                            .first;
            } catch (const std::bad_alloc&) {
                error = parsed->file + ": not enough memory to load it";
                return {};
            }
        }
        const std::vector<analysis::Ride>& rides = found->second.rides;
        // Rides are counted from 1 in the argument and from 0 in the vector: ride 3 of a recording
        // with 2 rides is refused, and ride 2 takes rides[1].
        if (static_cast<std::size_t>(parsed->ride) > rides.size()) {
            error = argument + ": the recording has no ride " + std::to_string(parsed->ride) +
                    " (it has " + std::to_string(rides.size()) + ")";
            return {};
        }
        // The column is named FILE#RIDE, so two rides of the same file still get distinct headers.
        columns.push_back({parsed->file + "#" + std::to_string(parsed->ride),
                           rides[static_cast<std::size_t>(parsed->ride - 1)]});
    }
    return columns;
}

}  // namespace trelvo::exporter
