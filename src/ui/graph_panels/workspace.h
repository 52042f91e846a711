// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "analysis/rides.h"
#include "datasets/dataset.h"
#include "ui/graph_panels/series_cache.h"

namespace trelvo {

// What the application has open, and the choices that hold for all of it. Owned by the
// application and handed to what draws or changes it: the panels, the menu, the settings.
// The recordings are the list `dataSets` (the application's OpenDataSets) and, for the one at
// each position, one record in `recordings` of all that is kept for it; a panel's close
// erases the entry and its record together.
struct Workspace {
    explicit Workspace(DataSetList& list, RideAnalyser analyse = findRidesAndJoints)
        : dataSets(list), recordings(std::move(analyse)) {}

    DataSetList& dataSets;
    SeriesCache recordings;
    // «Общая ось времени»: the x ranges of every recording shown by time are linked.
    bool sharedTimeAxis = false;
    // The requirements file that the ride tables judge by, as the menu or the settings chose
    // it; "" for none. The requirements read from it are in `recordings`.
    std::string requirementsFile;
    // What the header line of the recording with this identity adds after its own text (where
    // the lift archive holds it), "" for nothing; asked for in every frame, so it must not
    // wait. None: nothing is added.
    std::function<std::string(RecordingId, const DataSet&)> recordingNote;
};

}  // namespace trelvo
