// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/figures.h"
#include "analysis/rides.h"
#include "datasets/dataset.h"
#include "device/dat_reader.h"

namespace trelvo::exporter {

// The header line of the rides CSV, with its line end: "file", then the names of the table
// of figures.
std::string ridesHeader();

// One CSV line per ride of `analysis`, the `file` column holding `file`.
void writeRideRows(std::ostream& out, std::string_view file, const analysis::RideAnalysis& rides);

// The rides CSV of one loaded recording: the header, then its rides.
void writeRides(std::ostream& out, const DataSet& recording);

// The summary's account of the rides: their number, or why there are none, and one line
// per ride.
void writeRideSummary(std::ostream& out, const analysis::RideAnalysis& rides);

// The number texts of the rides CSV, from the table of figures.
using analysis::formatExact;
using analysis::formatFigure;

// The files that the rides format reads for these arguments, in order: a file as it is
// named, a folder as its regular files whose names end in ".DAT" in any case, sorted by
// name. A folder that cannot be listed gives one line on `err` and sets `failed`.
std::vector<std::string> rideFiles(const std::vector<std::string>& inputs, std::ostream& err,
                                   bool& failed);

// Writes the rides CSV of `files`, reading up to `jobs` files at once; the output is the
// same for any number of jobs. A file that cannot be read gives one line on `err` and the
// others go on. With `progress`, a progress bar is drawn on `err`. A recording whose load
// would take more than `memoryLimit` bytes is not read. Returns false when a file could not
// be read.
bool writeRidesOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                       std::ostream& out, std::ostream& err,
                       std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo::exporter
