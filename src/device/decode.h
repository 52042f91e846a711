// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/dat_reader.h"
#include "device/sample.h"

namespace trelvo {

// One Sample per record of the .DAT file at `path`, in file order, in physical units.
// Empty when the file is empty, cannot be opened, or is refused by the reader: too large,
// or taking more memory than `memoryLimit` (loadRecords). Throws std::bad_alloc when memory
// runs out all the same.
std::vector<Sample> decodeFile(std::string path, std::int64_t memoryLimit = systemMemory);

// The same, reading the records into `store` instead of the process-wide store, so that
// threads with a store each can decode files side by side.
std::vector<Sample> decodeFileWith(std::string path, RecordStore& store,
                                   std::int64_t memoryLimit = systemMemory);

// The same, written into `samples`, whose room is kept: a worker that reads recording after
// recording keeps one store and one sample array and touches no fresh memory for them once
// it has read a recording as long.
void decodeFileWith(std::string path, RecordStore& store, std::vector<Sample>& samples,
                    std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo
