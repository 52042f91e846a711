// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one-sided amplitude spectrum of evenly sampled values. No GUI calls.

#include <span>
#include <vector>

namespace trelvo::analysis {

struct Spectrum {
    // Frequencies in Hz from 0 to half the sampling rate, and the amplitude at each, in the
    // values' unit: a sine of amplitude A shows a peak of height A.
    std::vector<float> frequencies;
    std::vector<float> amplitudes;
    // The highest peak above 0 Hz, between bins by a parabola through the three bins at
    // the top; 0 and 0 when there is none.
    double peakFrequency = 0;
    double peakAmplitude = 0;
};

// The spectrum of `values` taken every `samplePeriod` seconds: their mean removed, a Hann
// window applied, and zeros appended up to the power of two at or above 4 times their number,
// so that the bins lie close enough together for a sine between two of them to show at least
// 99 % of its amplitude in the nearer one. A non-finite value counts as the mean. Fewer than 2
// values give an empty spectrum.
Spectrum amplitudeSpectrum(std::span<const float> values, double samplePeriod);

}  // namespace trelvo::analysis
