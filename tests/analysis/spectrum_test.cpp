// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace trelvo::analysis {
namespace {

// Each sample is offset + amplitude·sin(2π·frequency·i·period + 0.3), so with the default period
// of 0.01 s a 5.3 Hz sine runs 5.3 cycles every 100 samples; the 0.3 rad phase keeps the first
// sample off the offset.
std::vector<float> sine(int n, double frequency, double amplitude, double offset,
                        double period = 0.01) {
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        values[static_cast<std::size_t>(i)] = static_cast<float>(
            offset + amplitude * std::sin(2 * std::numbers::pi * frequency * i * period + 0.3));
    }
    return values;
}

TEST(Spectrum, ASineShowsItsFrequencyAndAmplitude) {
    // 5.3 Hz of amplitude 0.12 on an offset of 9.81, 0.01 s apart: 3 s to 60 s of data.
    for (const int n : {300, 1000, 4099, 6000}) {
        // A period of 0.01 s is a rate of 100 Hz, which is why the last frequency checked below is
        // 50 Hz.
        const Spectrum s = amplitudeSpectrum(sine(n, 5.3, 0.12, 9.81), 0.01);
        EXPECT_NEAR(s.peakFrequency, 5.3, 0.1) << n;
        // The amplitude is allowed to be off by 2 %, which is 0.0024 here.
        EXPECT_NEAR(s.peakAmplitude, 0.12, 0.12 * 0.02) << n;
        ASSERT_FALSE(s.frequencies.empty());
        EXPECT_EQ(s.frequencies.front(), 0.0f);
        EXPECT_NEAR(s.frequencies.back(), 50.0, 1e-4) << "up to half the sampling rate";
        // Without removing the mean, the 9.81 offset would stand in the first bin far above the
        // 0.12 sine.
        EXPECT_LT(s.amplitudes.front(), 0.01) << "the mean is removed";
        // Away from the peak the spectrum is low.
        for (std::size_t k = 0; k < s.frequencies.size(); ++k) {
            // Above 7 Hz, at least 1.7 Hz from the peak, every bin must stay under 0.01, so
            // leakage from the sine must fall off quickly.
            if (s.frequencies[k] > 7.0f) {
                ASSERT_LT(s.amplitudes[k], 0.01) << n << " at " << s.frequencies[k];
            }
        }
    }
}

TEST(Spectrum, TwoSinesOneBigOneSmall) {
    // The weak 3 Hz sine of 0.05 is added to a strong 12.5 Hz sine of 0.4, eight times larger.
    std::vector<float> values = sine(2000, 3.0, 0.05, 0);
    const std::vector<float> strong = sine(2000, 12.5, 0.4, 0);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] += strong[i];
    const Spectrum s = amplitudeSpectrum(values, 0.01);
    EXPECT_NEAR(s.peakFrequency, 12.5, 0.05);
    EXPECT_NEAR(s.peakAmplitude, 0.4, 0.008);
    double near3 = 0;
    for (std::size_t k = 0; k < s.frequencies.size(); ++k) {
        // The largest bin within ±0.2 Hz of 3 Hz must still show about 0.05, so the strong sine
        // must not swamp the weak one.
        if (std::fabs(s.frequencies[k] - 3.0) < 0.2) {
            near3 = std::max<double>(near3, s.amplitudes[k]);
        }
    }
    EXPECT_NEAR(near3, 0.05, 0.002);
}

TEST(Spectrum, TooFewOrMissingValues) {
    // Both an empty input and a single value give no amplitudes at all.
    EXPECT_TRUE(amplitudeSpectrum(std::vector<float>{}, 0.01).amplitudes.empty());
    EXPECT_TRUE(amplitudeSpectrum(std::vector<float>{1.0f}, 0.01).amplitudes.empty());

    // A constant has no peak; gaps in a sine do not hide it.
    const Spectrum flat = amplitudeSpectrum(std::vector<float>(100, 2.5f), 0.01);
    // Once the mean is removed, 100 copies of 2.5 leave nothing, so the peak amplitude is exactly
    // zero.
    EXPECT_EQ(flat.peakAmplitude, 0.0);
    std::vector<float> gappy = sine(1000, 5.3, 0.12, 1.0);
    // A NaN and an infinity in the data must still leave the 5.3 Hz peak within the same limits as
    // a clean signal.
    gappy[10] = NAN;
    gappy[500] = INFINITY;
    const Spectrum s = amplitudeSpectrum(gappy, 0.01);
    EXPECT_NEAR(s.peakFrequency, 5.3, 0.1);
    EXPECT_NEAR(s.peakAmplitude, 0.12, 0.12 * 0.02);
}

}  // namespace
}  // namespace trelvo::analysis
