// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Within the analysis library only: the part of a ride's signals that its figures are
// computed from, for analyseRides to go through many rides without making what only a plot
// needs.

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/ride_signals.h"

namespace trelvo::analysis {

// The array when it has one value per sample, else empty.
inline std::span<const float> present(const std::vector<float>& values, std::size_t count) {
    return values.size() == count ? std::span<const float>(values) : std::span<const float>();
}

// Fills everything of `out` but time, height, wdX, wdY and wkZ (which it leaves as they
// were): the figures read the weighted vibration of the window from `filtered` in place,
// where rideSignals copies it from. False, with `out` emptied, when `filtered` has no
// vertical acceleration for the ride.
bool rideMotion(const FilteredRecording& filtered, const Ride& ride, RideSignals& out);

}  // namespace trelvo::analysis
