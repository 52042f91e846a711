// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "device/decode.h"
#include "device/motion.h"
#include "device/sample.h"

namespace trelvo {

// One opened recording. A plain value type: copies copy both sample arrays and both
// strings, moves hand their storage over.
struct DataSet {
    std::vector<Sample> decodedSamples;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    std::int32_t index = 0;  // position in the open list, stamped by the shell every frame
    std::vector<Sample> motionSamples;
    std::string filePath;
    std::string fileName;
    bool byHeight = false;  // horizontal axis: height when true, time when false
    bool reservedFlag = false;
    bool zeroAxes = false;  // accelerations relative to the reference sample
    float reserved3 = 1.0f;
    float reserved4 = 500.0f;
    float reserved5 = 100.0f;
    std::int32_t reserved6 = 1500;
};

// Every opened recording, in opening order.
using DataSetList = std::vector<DataSet>;

// The process-wide list of open recordings. Lives until the process ends.
DataSetList& openDataSets();

// Adds a fully built DataSet at the end: a copy, or the DataSet itself when it is handed
// over. When memory runs out the list is left exactly as it was and the exception
// propagates.
void appendDataSet(DataSetList& list, const DataSet& dataSet);
void appendDataSet(DataSetList& list, DataSet&& dataSet);

// A new DataSet for the recording at `path`: its decoded samples, the motion computed from
// them, the path and the file's name. `decode` and `motion` are the steps that do the work.
DataSet loadRecording(
    const std::string& path,
    const std::function<std::vector<Sample>(std::string)>& decode =
        [](std::string p) { return decodeFile(std::move(p)); },
    const std::function<std::vector<Sample>(const std::vector<Sample>&)>& motion = computeMotion);

// Erases the entry at `position` and releases the spare capacity, so that afterwards the
// capacity equals the length. References into the list taken before the call are invalid.
// The later entries keep their old `index` until the shell stamps them again.
void closeDataSet(DataSetList& list, std::size_t position);

}  // namespace trelvo
