// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "analysis/rides.h"

namespace trelvo {

// Finds a recording's rides and their figures: analysis::analyseRides, or a stand-in in a
// test. Called on a worker thread.
using RideAnalyser = std::function<analysis::RideAnalysis(const analysis::RideInput& input)>;

// The footnote of a ride cut by the start or the end of its recording, whose number is marked
// with "*": its drift correction assumes rest at both ends of the window, so its figures are
// not to be trusted.
inline constexpr const char* kCutRideNote =
    "* поездка обрезана началом или концом записи: показатели неточны";

// The ride table of a recording as the panel shows it, made once: the rides, the count line,
// the text of every cell (the number of a cut ride marked "1*"), and each ride's window in
// both axes' units.
struct RideTable {
    struct Window {
        double timeFrom = 0;  // the recording's time at the window's first and last sample
        double timeTo = 0;
        double heightMin = 0;  // the lowest and highest height within the window
        double heightMax = 0;
        std::string label;  // the ride's number
    };

    analysis::RideAnalysis analysis;
    std::string countText;
    std::vector<std::string> cells;  // row by row, one per column of analysis::rideColumns()
    std::vector<Window> windows;     // one per ride
    bool anyCut = false;             // a ride is cut by the recording's start or end
};

// The table of `input`'s rides as `analyse` finds them.
RideTable makeRideTable(const analysis::RideInput& input, const RideAnalyser& analyse);

// A ride table being made on a worker thread from its own copy of the recording's samples:
// `input` and `table` are the worker's until `done` is set; `input` is empty by then.
struct RideJob {
    std::atomic<bool> done{false};
    analysis::RideInput input;
    RideTable table;
};

}  // namespace trelvo
