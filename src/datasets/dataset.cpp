// SPDX-License-Identifier: GPL-3.0-or-later
#include "datasets/dataset.h"

#include <filesystem>
#include <new>
#include <type_traits>
#include <utility>

namespace trelvo {

DataSetList& openDataSets() {
    static DataSetList list;
    return list;
}

void appendDataSet(DataSetList& list, const DataSet& dataSet) {
    // push_back gives the strong guarantee; DataSet's move constructor is noexcept, so a
    // growing list moves its entries into the new storage instead of copying them.
    list.push_back(dataSet);
}

void appendDataSet(DataSetList& list, DataSet&& dataSet) { list.push_back(std::move(dataSet)); }

DataSet loadRecording(
    const std::string& path, const std::function<std::vector<Sample>(std::string)>& decode,
    const std::function<std::vector<Sample>(const std::vector<Sample>&)>& motion) {
    DataSet dataSet;
    dataSet.decodedSamples = decode(path);
    dataSet.filePath = path;
    dataSet.fileName = std::filesystem::path(path).filename().string();
    dataSet.motionSamples = motion(dataSet.decodedSamples);
    return dataSet;
}

void closeDataSet(DataSetList& list, std::size_t position) {
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    if (list.empty()) {
        DataSetList().swap(list);
        return;
    }
    if (list.capacity() == list.size()) {
        return;
    }
    // The erase has happened; if there is no memory for the exact-size copy the list keeps
    // its spare capacity until the next close.
    try {
        DataSetList exact;
        exact.reserve(list.size());
        for (DataSet& entry : list) {
            exact.push_back(std::move(entry));
        }
        list.swap(exact);
    } catch (const std::bad_alloc&) {
    }
}

static_assert(std::is_nothrow_move_constructible_v<DataSet>);

}  // namespace trelvo
