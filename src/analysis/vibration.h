// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vibration of a whole recording in mg, as recorded and ISO-weighted: what the tab
// «Вибрация» plots and what the ride figures of vibration are taken from. No GUI calls.

#include <span>
#include <vector>

#include "analysis/filters.h"

namespace trelvo::analysis {

// 1 mg in m/s².
inline constexpr double metresPerSecondSquaredPerMg = 0.00980665;

// A reading of `value` m/s² less `less` (0, or the median for the vertical axis), in mg.
inline double toMg(float value, double less = 0.0) {
    return (static_cast<double>(value) - less) / metresPerSecondSquaredPerMg;
}

// The three axes of a recording's vibration, one value per sample in mg. An axis is empty
// when the acceleration it comes from is.
struct VibrationSignals {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> z;
};

// As recorded: accelX and accelY in mg, and accelZ less median(accelZ) in mg, so that the
// vertical line rests near 0 rather than at 1000 mg.
VibrationSignals recordedVibration(std::span<const float> accelX, std::span<const float> accelY,
                                   std::span<const float> accelZ);

// ISO-weighted: Wd(accelX), Wd(accelY) and Wk(accelZ), each run forward over the whole
// recording from its first sample with the settled start of filterSettled, in mg. These are
// the signals that the ride figures x_pp_max … z_nc_pp_max and the guide-rail joints are
// taken from.
VibrationSignals weightedVibration(std::span<const float> accelX, std::span<const float> accelY,
                                   std::span<const float> accelZ);

// The same, written into `weighted`, whose arrays keep their room.
void weightedVibration(std::span<const float> accelX, std::span<const float> accelY,
                       std::span<const float> accelZ, VibrationSignals& weighted);

// The ISO weighting of a recording's vibration run a block of samples at a time, for a caller
// that keeps only part of it: the blocks' outputs, in order, are those of weightedVibration to
// the last bit.
class WeightedVibrationRun {
public:
    // For a recording whose first sample reads these accelerations.
    WeightedVibrationRun(float firstX, float firstY, float firstZ);

    // The next samples of the three axes, blocks of one length, in; their Wd, Wd and Wk in
    // mg out, as many values each.
    void next(std::span<const float> x, std::span<const float> y, std::span<const float> z,
              double* outX, double* outY, double* outZ);

private:
    FilterBank bank_;
};

// The median of the finite values: the middle one in ascending order, or the mean of the two
// middle ones when their number is even; 0 when there are none.
double median(std::span<const float> values);
double median(std::span<const double> values);

}  // namespace trelvo::analysis
