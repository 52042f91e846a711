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

// What one recording gives: its CSV lines, a line for standard error (a verdict, say) or
// none, and whether all of its rides passed.
struct RecordingLines {
    std::string rows;
    std::string note;
    bool passed = true;
};

// The lines of one recording from its decoded samples; `file` is the name that its lines
// give it. Called on worker threads, for one file at a time each.
using RecordingRows =
    std::function<RecordingLines(std::string_view file, const std::vector<Sample>& samples)>;

// What writing the lines of files came to.
struct FilesWritten {
    bool allRead = true;    // every file could be read
    bool allPassed = true;  // every file's lines said that all of its rides passed
};

// Draws a progress bar of `done` files of `total` on a terminal's line, over the one before.
void drawProgress(std::ostream& err, std::size_t done, std::size_t total);

// Writes the lines that `rowsOf` makes of each of `files`, reading up to `jobs` files at
// once; the output is the same for any number of jobs, the files' lines in the files' order,
// each file's note on `err` as its lines are written. A file that cannot be read gives one
// line on `err` and the others go on. With `progress`, a progress bar is drawn on `err`. A
// recording whose load would take more than `memoryLimit` bytes is not read.
FilesWritten writeRowsOfFiles(const std::vector<std::string>& files, int jobs, bool progress,
                              std::ostream& out, std::ostream& err, const RecordingRows& rowsOf,
                              std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo::exporter
