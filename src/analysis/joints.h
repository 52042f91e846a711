// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Guide-rail joints: where the cab is knocked sideways at the same height on ride after ride,
// up and down. Found per recording from the rides' weighted horizontal vibration. No GUI
// calls.
//
//     const FilteredRecording filtered = filterRecording(input);
//     const RideAnalysis rides = analyseRidesWith(input, filtered);
//     const std::vector<Joint> joints = findJoints(filtered, rides.rides);

#include <string>
#include <vector>

#include "analysis/ride_signals.h"
#include "analysis/rides.h"

namespace trelvo::analysis {

struct Joint {
    char axis = 'X';        // 'X' (Wd of accelX) or 'Y' (Wd of accelY)
    double height = 0.0;    // m: where the largest knock of the joint's bins happened
    int ridesFlagged = 0;   // the rides that knock in any of its bins
    int ridesPassing = 0;   // the rides that pass any of its bins
    double ppMax = 0.0;     // mg: that largest knock, a peak-to-peak value
    double ratioMax = 0.0;  // the largest knock over its ride's median peak-to-peak value
};

// The joints of a recording: X first, then Y, each by height; none without rides. `rides` are
// those that analyseRidesWith(input, filtered) found; a ride counts when its B1-B2 is not
// empty and it has a start height, and was not found from the acceleration (which it is only
// where the height does not move, so that the height does not say where the cab was).
//
// Each ride's peak-to-peak values p_j of the axis in B1-B2 (those of x_pp_max / y_pp_max) are
// placed at the height H0 + s[k] of their sample of largest |w|, in bins of 0.5 m. A ride
// passes a bin that holds some of its values, and flags it when the largest of them, P, is at
// least twice the median M of all its values and at least 3 mg above it. A bin is a joint bin
// when at least 2 rides flag it, at least half of those that pass it, and the flagging rides
// include every direction of travel of the passing ones. Joint bins next to each other make
// one joint.
std::vector<Joint> findJoints(const FilteredRecording& filtered, const std::vector<Ride>& rides);

// How an outlet writes a number: `value` with `decimals` digits after its decimal separator.
using NumberFormat = std::string (*)(double value, int decimals);

// With a decimal point, whatever the locale says.
std::string withDecimalPoint(double value, int decimals);

// One joint as the ride-quality sections list it, "X: 17.4 м (6 из 8, до 21.5 mg)": axis,
// height, rides flagged of passing and pp_max, the numbers written by `number` (the PDF
// passes its own, with a decimal comma).
std::string jointText(const Joint& joint, NumberFormat number = withDecimalPoint);

// The joints of a recording in one line: their texts separated by "; ", or "не найдены".
std::string jointsText(const std::vector<Joint>& joints, NumberFormat number = withDecimalPoint);

}  // namespace trelvo::analysis
