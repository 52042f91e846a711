// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/joints.h"
#include "datasets/dataset.h"
#include "device/dat_reader.h"
#include "device/sample.h"

namespace trelvo::exporter {

// The header line of the joints CSV, with its line end.
std::string jointsHeader();

// One CSV line per joint, in their order, the `file` column holding `file`.
void writeJointRows(std::ostream& out, std::string_view file,
                    const std::vector<analysis::Joint>& joints);

// The guide-rail joints of a recording's decoded samples.
std::vector<analysis::Joint> jointsOf(const std::vector<Sample>& decodedSamples);

// The joints CSV of one loaded recording: the header, then its joints.
void writeJoints(std::ostream& out, const DataSet& recording);

// Writes the joints CSV lines of `files` (without the header), as writeRowsOfFiles reads
// them. Returns false when a file could not be read.
bool writeJointsOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                        std::ostream& out, std::ostream& err,
                        std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo::exporter
