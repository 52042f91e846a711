// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/rides.h"
#include "device/dat_reader.h"

namespace trelvo::exporter {

// The compare format: rides of any recordings side by side, one CSV row per figure.

// A ride named on the command line as FILE:RIDE.
struct RideArgument {
    std::string file;  // before the last ':', so that a path holding ':' works
    int ride = 0;      // after it: a positive whole number
};

// The ride that `argument` names, or why it names none (`error` set).
std::optional<RideArgument> parseRideArgument(std::string_view argument, std::string& error);

// A compared ride: its column's name (FILE#RIDE) and the ride.
struct ComparedColumn {
    std::string name;
    analysis::Ride ride;
};

// The comparison CSV: the header `figure`, a column per ride and `difference` (second −
// first) for exactly two; then a row per figure from start_ms to ride_source, each cell as the
// rides CSV writes it.
void writeComparison(std::ostream& out, std::span<const ComparedColumn> columns);

// The rides that `arguments` name (FILE:RIDE, each file read once), in order; or empty, with
// `error` the line (without its end) that names the first argument that stands in the way:
// a file that cannot be read, a ride number that is not a positive whole number, a ride the
// recording does not have. A recording whose load would take more than `memoryLimit` bytes
// is not read.
std::vector<ComparedColumn> comparedRides(const std::vector<std::string>& arguments,
                                          std::string& error,
                                          std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo::exporter
