// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/rides.h"
#include "datasets/dataset.h"
#include "device/dat_reader.h"
#include "device/sample.h"

namespace trelvo::exporter {

// The header line of the rides CSV, with its line end.
std::string ridesHeader();

// One CSV line per ride of `analysis`, the `file` column holding `file`.
void writeRideRows(std::ostream& out, std::string_view file, const analysis::RideAnalysis& rides);

// The rides CSV of one loaded recording: the header, then its rides.
void writeRides(std::ostream& out, const DataSet& recording);

// The summary's account of the rides: their number, or why there are none, and one line
// per ride.
void writeRideSummary(std::ostream& out, const analysis::RideAnalysis& rides);

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

// A figure with 6 significant digits and no exponent.
std::string formatFigure(double value);

// The shortest text without exponent that reads back as the same value.
std::string formatExact(float value);
std::string formatExact(double value);

// Writes the rides CSV lines of `files` (without the header), as writeRowsOfFiles reads
// them. Returns false when a file could not be read.
bool writeRidesOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                       std::ostream& out, std::ostream& err,
                       std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo::exporter
