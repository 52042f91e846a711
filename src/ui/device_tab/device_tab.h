// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datasets/dataset.h"
#include "device/decode.h"
#include "device/motion.h"
#include "device/sample.h"

namespace trelvo {

// What the device tab remembers from one frame to the next.
struct DeviceTabState {
    std::string selectedFolder;                // what the last folder choice returned, maybe ""
    std::string selectedFile = "Select file";  // the entry last clicked: preview, re-open button
    bool folderChosen = false;                 // the folder button has been pressed at least once
    bool fileLoaded = false;  // a recording was opened from the list since the last choice
    // Where the folder dialog opens: the last folder chosen (at start, an earlier run's from
    // the settings); "" for where the desktop opens it.
    std::string dialogFolder;
};

// Shows the folder dialog open in `startFolder` and returns the folder chosen, "" for none.
using FolderChooser = std::function<std::string(const std::string& startFolder)>;

// The steps of opening a recording. Each may run out of memory; tests replace one to make
// it do so.
struct RecordingLoader {
    std::function<std::vector<Sample>(std::string)> decode = [](std::string path) {
        return decodeFile(std::move(path));
    };
    std::function<std::vector<Sample>(const std::vector<Sample>&)> motion = computeMotion;
    std::function<void(DataSetList&, DataSet&&)> append = [](DataSetList& list, DataSet&& d) {
        appendDataSet(list, std::move(d));
    };
};

// Makes `folder` the chosen folder, as when the folder dialog returns it (the dialog opens
// there next time, unless it is ""): writes the
// "<folder> - VAR - PATH" line to standard output, flushed at once, and lists the folder's entries
// from the next frame on.
void useFolder(DeviceTabState& state, const std::string& folder);

// Opens the recording at `path` as a press of its entry in the list does: `path` becomes
// the file last opened (the list's preview and the re-open button) and its recording is
// appended to `dataSets`. A file that cannot be read, or that the reader refuses, opens as
// a recording without samples. A failure (out of memory) appends nothing and is written to
// standard error; nothing is thrown. Returns whether a recording was appended.
bool openRecording(DeviceTabState& state, DataSetList& dataSets, const std::string& path,
                   const RecordingLoader& loader = {});

// One frame of the device tab: the folder button, the list of the chosen folder's entries
// (a press opens that entry as a recording and appends it to `dataSets`), the row that
// opens the last file again, and a separator. `chooseFolder` shows the folder dialog, open in
// the last folder chosen.
// Failures of listing and loading are written to standard error; nothing is thrown.
void drawDeviceTab(DeviceTabState& state, const FolderChooser& chooseFolder, DataSetList& dataSets,
                   const RecordingLoader& loader = {});

// The device tab of the running application: its state lives for the whole run, folders
// come from the desktop's dialog and recordings go to openDataSets().
void drawDeviceTab();
DeviceTabState& applicationDeviceTab();

}  // namespace trelvo
