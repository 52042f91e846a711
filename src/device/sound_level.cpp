// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/sound_level.h"

#include <algorithm>
#include <cmath>

namespace trelvo {

std::optional<float> soundReference(std::span<const Sample> samples) {
    if (samples.empty()) {
        return std::nullopt;
    }
    const std::size_t last = samples.size() - 1;
    const float sound5 = samples[std::min<std::size_t>(5, last)][Sample::sound];
    const float sound6 = samples[std::min<std::size_t>(6, last)][Sample::sound];
    // Readings of 100 and 102 give a reference of 101.
    return (sound6 + sound5) * 0.5f;
}

float soundLevel(float reading, float reference) {
    // A reading of 200 against a reference of 100 gives 20 log10 2, about 6.02 dB.
    return static_cast<float>(
        20.0 * std::log10(static_cast<double>(reading) / static_cast<double>(reference)));
}

}  // namespace trelvo
