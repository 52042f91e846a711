// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>

#include "device/sample.h"

namespace trelvo {

// The reference reading of the sound level of a recording whose decoded samples are
// `samples`: the mean of the readings of samples 5 and 6, in single precision. A recording of
// fewer than seven samples takes its last sample for each of the two it lacks, so that nothing
// beyond it is read and the level is still 0 dB at a reading equal to the reference: with six
// samples the level is taken against sample 5 alone. Nothing for a recording without samples.
// The plot series and the ride figures both take the level against this.
std::optional<float> soundReference(std::span<const Sample> samples);

// The sound level of a reading against the reference, in decibels: 20 log10(reading /
// reference) in double precision, narrowed to single precision. There is no guard: a silent
// reading gives minus infinity, a silent reference infinity or an undefined value.
float soundLevel(float reading, float reference);

}  // namespace trelvo
