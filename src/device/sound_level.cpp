// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/sound_level.h"

#include <cmath>

namespace trelvo {

float soundReference(float sound5, float sound6) { return (sound6 + sound5) * 0.5f; }

float soundLevel(float reading, float reference) {
    return static_cast<float>(
        20.0 * std::log10(static_cast<double>(reading) / static_cast<double>(reference)));
}

}  // namespace trelvo
