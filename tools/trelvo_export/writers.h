// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "datasets/dataset.h"

namespace trelvo::exporter {

// One output format: its name on the command line and the writer that puts a loaded
// recording on a stream; none for compare, which takes rides of several recordings.
struct ExportFormat {
    std::string_view name;
    void (*write)(std::ostream& out, const DataSet& recording);
};

// Every format, the default (csv) first.
std::span<const ExportFormat> exportFormats();

// The format of that name, or null.
const ExportFormat* findExportFormat(std::string_view name);

// The shortest decimal text that reads back as the same float.
std::string formatFloat(float value);

// A header row of the 40 Sample field names, then one row per motion sample.
void writeCsv(std::ostream& out, const DataSet& recording);

// A short account of the recording for a person to read.
void writeSummary(std::ostream& out, const DataSet& recording);

// The report file that the graph panel's report button writes for the recording under its
// `byHeight` and `zeroAxes`, byte for byte.
void writeReport(std::ostream& out, const DataSet& recording);

}  // namespace trelvo::exporter
