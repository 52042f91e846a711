// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "device/dat_reader.h"
#include "device/sample.h"

namespace trelvo::exporter {

// The files that a format of many recordings reads for these arguments, in order: a file as
// it is named, a folder as its regular files whose names end in ".DAT" in any case, sorted by
// name. A folder that cannot be listed gives one line on `err` and sets `failed`.
std::vector<std::string> recordingFiles(const std::vector<std::string>& inputs, std::ostream& err,
                                        bool& failed);

// The CSV lines of one recording from its decoded samples, written to `rows`; `file` is the
// name that its lines give it. Called on worker threads, for one file at a time each.
using RecordingRows = std::function<void(std::ostream& rows, std::string_view file,
                                         const std::vector<Sample>& samples)>;

// Writes the lines that `rowsOf` makes of each of `files`, reading up to `jobs` files at
// once; the output is the same for any number of jobs, the files' lines in the files' order.
// A file that cannot be read gives one line on `err` and the others go on. With `progress`,
// a progress bar is drawn on `err`. A recording whose load would take more than `memoryLimit`
// bytes is not read. Returns false when a file could not be read.
bool writeRowsOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                      std::ostream& out, std::ostream& err, const RecordingRows& rowsOf,
                      std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo::exporter
