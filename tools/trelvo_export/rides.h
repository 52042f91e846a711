// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "acceptance/requirements.h"
#include "analysis/figures.h"
#include "analysis/rides.h"
#include "datasets/dataset.h"
#include "device/dat_reader.h"
#include "trelvo_export/many_files.h"

namespace trelvo::exporter {

// A CSV field: `text` as it is, or quoted with its quotes doubled when it holds a comma, a
// quote or a line end.
std::string csvField(std::string_view text);

// The header line of the rides CSV, with its line end: "file", then the names of the table
// of figures, then "verdict" and "failed" when the rides are judged.
std::string ridesHeader(bool judged = false);

// One CSV line per ride of `analysis`, the `file` column holding `file`; with `verdict` (of
// the same rides), the ride's verdict and its failed figures at the end.
void writeRideRows(std::ostream& out, std::string_view file, const analysis::RideAnalysis& rides,
                   const acceptance::RecordingVerdict* verdict = nullptr);

// The line of standard error that gives a judged recording's verdict, with its line end:
// "FILE: meets the requirements: 2 of 2 rides pass, up and down: yes", or "does not meet".
std::string verdictLine(std::string_view file, const acceptance::RecordingVerdict& verdict);

// The rides CSV of one loaded recording: the header, then its rides.
void writeRides(std::ostream& out, const DataSet& recording);

// The summary's account of the rides: their number, or why there are none, and one line
// per ride.
void writeRideSummary(std::ostream& out, const analysis::RideAnalysis& rides);

// The number texts of the rides CSV, from the table of figures.
using analysis::formatExact;
using analysis::formatFigure;

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

// What writing the rides of files came to.
using RidesWritten = FilesWritten;

// Writes the rides CSV of `files` (without its header), as writeRowsOfFiles reads them. With
// `requirements`, every ride is judged (the verdict columns) and every file that was read
// gives its verdict line on `err`.
RidesWritten writeRidesOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                               std::ostream& out, std::ostream& err,
                               const acceptance::Requirements* requirements = nullptr,
                               std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo::exporter
