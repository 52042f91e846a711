// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace trelvo {

// The reference reading of the sound level: the mean of the readings of samples 5 and 6, in
// single precision.
float soundReference(float sound5, float sound6);

// The sound level of a reading against the reference, in decibels: 20 log10(reading /
// reference) in double precision, narrowed to single precision. There is no guard: a silent
// reading gives minus infinity, a silent reference infinity or an undefined value.
float soundLevel(float reading, float reference);

}  // namespace trelvo
