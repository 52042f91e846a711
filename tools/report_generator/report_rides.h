// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "analysis/rides.h"
#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// The ride analysis's input from a report file: the accelerations, the station speed, the
// height and the sound level from their series, and the times from the positions when the
// report is by time. A report by height holds no times, so its rides have no start time. A
// time or height array with a value that is not a number is left out whole.
//
// The file holds what the report button was given, which is not quite the recording: the
// series leave out its first and last sample, a long recording keeps only its last 50,000,
// and the accelerations may be taken relative to a reference sample. The last changes no
// figure (a constant offset falls out of every one of them) but the others move the ride
// windows at the ends and the filters' starting state, so the figures can differ slightly
// from those computed from the recording itself. The data must be in time order: Trelvo
// writes every report so, restoreTimeOrder puts a report by time of another writer back in
// order, and a report by height that is not is taken in the order the file holds it.
analysis::RideInput rideInputOf(const ReportData& data);

}  // namespace trelvo::reportgen
