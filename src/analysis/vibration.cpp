// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/vibration.h"

#include <algorithm>
#include <cmath>

#include "analysis/filters.h"

namespace trelvo::analysis {

namespace {

std::vector<double> inMg(std::span<const float> values, double less) {
    std::vector<double> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        out[i] = (static_cast<double>(values[i]) - less) / metresPerSecondSquaredPerMg;
    }
    return out;
}

}  // namespace

double median(std::span<const float> values) {
    std::vector<double> finite;
    finite.reserve(values.size());
    for (const float v : values) {
        if (std::isfinite(v)) finite.push_back(v);
    }
    if (finite.empty()) return 0.0;
    const std::size_t half = finite.size() / 2;
    const auto middle = finite.begin() + static_cast<std::ptrdiff_t>(half);
    std::nth_element(finite.begin(), middle, finite.end());
    if (finite.size() % 2 == 1) return *middle;
    // The largest of the lower half is the other middle value.
    const double below = *std::max_element(finite.begin(), middle);
    return 0.5 * (below + *middle);
}

VibrationSignals recordedVibration(std::span<const float> accelX, std::span<const float> accelY,
                                   std::span<const float> accelZ) {
    return {inMg(accelX, 0.0), inMg(accelY, 0.0), inMg(accelZ, median(accelZ))};
}

VibrationSignals weightedVibration(std::span<const float> accelX, std::span<const float> accelY,
                                   std::span<const float> accelZ) {
    const Cascade wd = weightingWd();
    const Cascade wk = weightingWk();
    VibrationSignals weighted;
    const FilterJob jobs[] = {{&wd, accelX, metresPerSecondSquaredPerMg, &weighted.x},
                              {&wd, accelY, metresPerSecondSquaredPerMg, &weighted.y},
                              {&wk, accelZ, metresPerSecondSquaredPerMg, &weighted.z}};
    filterTogether(jobs);
    return weighted;
}

}  // namespace trelvo::analysis
