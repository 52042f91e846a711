// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which files are recordings, and whether one can be read: for the programs that take
// folders and many files (trelvo-export, the lift archive).

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "device/dat_reader.h"

namespace trelvo {

// The recordings of a folder: its regular files whose names end in ".DAT" in any case, as
// paths under `folder`, sorted by name. `error` is set when the folder cannot be listed.
std::vector<std::string> recordingsInFolder(const std::string& folder, std::error_code& error);

// Why the recording at `path` cannot be read ("cannot open: ...", "not read: ..."), or an
// empty text when it can. The reader itself takes a file that cannot be opened, or that it
// refuses, for an empty one, so this is asked first. Only a regular file is opened, and
// without waiting; a recording whose load would take more than `memoryLimit` bytes is
// refused.
std::string whyUnreadable(const std::string& path, std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo
