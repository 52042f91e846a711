// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "device/sample.h"

namespace trelvo {

// A copy of `decoded` with the computed motion filled in: computedSpeed, the filtered
// accelerations, velocities, displacements and angles.
std::vector<Sample> computeMotion(const std::vector<Sample>& decoded);

// The running estimate of a scalar Kalman filter with measurement noise variance `r` and
// process noise variance `q`, one output per input.
std::vector<float> kalmanSmooth(const std::vector<float>& input, float r, float q);

// The running sum of step × value, one output per input; the first output is step × input[0].
std::vector<float> runningIntegral(const std::vector<float>& input, float step);

}  // namespace trelvo
