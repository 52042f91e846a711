// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/rides.h"
#include "datasets/dataset.h"
#include "series/compared_rides.h"
#include "ui/graph_panels/chart_tabs.h"
#include "ui/plot/plot.h"

namespace trelvo {

// What the window «Сравнение поездок» keeps between frames, besides the rides themselves:
// its plots' state, as a panel's charts keep theirs, and what follows.
struct CompareWindowState : MeasuredCharts {
    bool byHeight = false;  // «По высоте»: heights along x instead of times

    // Made from the rides whenever their set changes; `madeFor` is the set's generation.
    std::uint64_t madeFor = 0;
    std::vector<std::string> lineLabels;  // each ride's legend label, unique by its colour
    std::vector<std::string> cells;       // the table of figures, row by row
};

// The rides ticked for comparison and their window; one for all open recordings.
struct Comparison {
    RideComparison rides;
    CompareWindowState window;
};

// The «Ср.» column of one recording's ride table: the comparison, the recording's identity,
// and its samples and name for the rides ticked.
struct RideTicks {
    Comparison& comparison;
    RecordingId recording;
    const DataSet& dataSet;
};

// The text of the check box's tooltip when RideComparison::kMaxRides rides are compared.
inline constexpr const char* kCompareFullText = "В сравнении не больше 8 поездок";

// The check box of `ride` in the «Ср.» column: ticking it adds the ride to the comparison
// (filtering its recording when it is the recording's first), unticking takes it out. While
// RideComparison::kMaxRides rides are compared, the boxes of the others are disabled and
// their tooltip says why.
void drawRideTick(const RideTicks& ticks, const analysis::Ride& ride);

// The window «Сравнение поездок» while any ride is ticked: «По высоте», five tabs that
// overlay the rides (speed, acceleration, the weighted vibration on X, Y and Z) with the
// tracker, markers, figures, spectrum and pictures of a panel's plots, and under them the
// table of the rides' figures with «Разница» for two rides. Closing the window unticks every
// ride. Its pictures are offered as "Сравнение-<tab>.png".
void drawCompareWindow(Comparison& comparison, const SaveFileChooser& chooseSaveFile);

}  // namespace trelvo
