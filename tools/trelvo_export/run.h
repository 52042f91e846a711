// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "device/dat_reader.h"
#include "device/recording_files.h"

namespace trelvo::exporter {

// Runs trelvo-export with the command-line arguments that follow the program's name and
// returns the exit status: 0 when the recording was written, 2 when anything stood in the
// way, in which case `err` says what and nothing was written; with --limits, 1 when the
// rides were written and one of them did not pass. A recording whose load would
// take more than `memoryLimit` bytes (what the system has available, unless given) is
// refused.
int runExport(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
              std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo::exporter
