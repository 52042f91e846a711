// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trelvo {
namespace {

// n samples, all zero but for one field set to value in each.
std::vector<Sample> samplesWith(std::size_t n, int field, float value) {
    std::vector<Sample> s(n);
    for (Sample& x : s) x[field] = value;
    return s;
}

TEST(Motion, OneSampleWorkedByHand) {
    std::vector<Sample> in(1);
    in[0][Sample::accelX] = 2.0f;
    in[0][Sample::accelZ] = -1.0f;
    in[0][Sample::accelY] = 0.5f;
    in[0][Sample::angularRateX] = 90.0f;
    in[0][Sample::height] = 7.0f;
    const auto out = computeMotion(in);
    ASSERT_EQ(out.size(), 1u);

    // The variance starts at 1 and takes the process noise 0.0001; the gain is that over itself
    // plus the measurement noise 0.03: 1.0001 / 1.0301.
    const float p = 1.0f + 0.0001f;
    const float k = p / (p + 0.03f);
    EXPECT_NEAR(k, 0.9708766f, 1e-7f);
    // The filter starts at 0, so the first filtered value is the input times the gain.
    const float fX = 0.0f + (2.0f - 0.0f) * k;
    EXPECT_EQ(out[0][Sample::filteredAccelX], fX);
    EXPECT_EQ(out[0][Sample::filteredAccelZ], -1.0f * k);
    // Velocity sums filtered acceleration times 0.01 with the first sample counted, and
    // displacement sums velocity the same way.
    EXPECT_EQ(out[0][Sample::velocityX], 0.01f * fX);
    EXPECT_EQ(out[0][Sample::displacementX], 0.01f * (0.01f * fX));
    // With one sample the mean equals that sample, so there is no deviation to integrate.
    EXPECT_EQ(out[0][Sample::computedSpeed], 0.0f);
    // The angular rate is turned from degrees to radians and integrated with the same 0.01 step.
    EXPECT_EQ(out[0][Sample::angleX], 0.01f * static_cast<float>(90.0 * 3.141592653589793 / 180.0));
    EXPECT_EQ(out[0][Sample::height], 7.0f) << "decoded fields are copied";
}

TEST(Motion, TwoSamplesWorkedByHand) {
    std::vector<Sample> in(2);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // Every field gets 100*i+f, so a copied field that came from the wrong sample or the wrong
        // field shows.
        for (int f = 0; f < Sample::fieldCount; ++f) in[i][f] = static_cast<float>(100 * i + f);
    }
    in[0][Sample::accelX] = 0.0f;
    in[0][Sample::accelY] = 0.0f;
    in[1][Sample::accelX] = 0.0f;
    in[1][Sample::accelY] = 0.0f;
    in[0][Sample::accelZ] = 1.0f;
    in[1][Sample::accelZ] = 3.0f;
    const auto out = computeMotion(in);
    ASSERT_EQ(out.size(), 2u);

    // The gain of the second step follows from the variance the first one leaves.
    float p = 1.0f + 0.0001f;
    const float k1 = p / (p + 0.03f);
    // The update shrinks the variance by (1 - gain), then the process noise is added before the
    // next gain.
    p = p * (1.0f - k1);
    p = p + 0.0001f;
    const float k2 = p / (p + 0.03f);
    const float f0 = 0.0f + (1.0f - 0.0f) * k1;
    const float f1 = f0 + (3.0f - f0) * k2;
    EXPECT_EQ(out[0][Sample::filteredAccelZ], f0);
    EXPECT_EQ(out[1][Sample::filteredAccelZ], f1);
    const float v1 = 0.01f * f0 + 0.01f * f1;
    EXPECT_EQ(out[1][Sample::velocityZ], v1);
    EXPECT_EQ(out[1][Sample::displacementZ], 0.01f * (0.01f * f0) + 0.01f * v1);

    // X and Y are 0, so the total is the Z channel; the speed runs against the mean.
    const float mean = (f0 + f1) / 2.0f;
    // Each step adds (mean - filtered) * 0.01 to the speed, so an acceleration above the mean
    // lowers it.
    const float s0 = (mean - f0) * 0.01f;
    EXPECT_EQ(out[0][Sample::computedSpeed], s0);
    EXPECT_EQ(out[1][Sample::computedSpeed], (mean - f1) * 0.01f + s0);
    EXPECT_GT(out[0][Sample::computedSpeed], 0.0f) << "a rising acceleration gives a falling speed";

    // Angles integrate the angular rates in radians.
    const float r0 = static_cast<float>(in[0][Sample::angularRateY] * 3.141592653589793 / 180.0);
    const float r1 = static_cast<float>(in[1][Sample::angularRateY] * 3.141592653589793 / 180.0);
    EXPECT_EQ(out[1][Sample::angleY], 0.01f * r0 + 0.01f * r1);

    // Everything that is not computed is copied unchanged.
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The decoded fields from time to stationSpeed are checked as a range.
        for (int f = Sample::time; f <= Sample::stationSpeed; ++f) EXPECT_EQ(out[i][f], in[i][f]);
        for (int f : {Sample::reserved19, Sample::reserved23, Sample::reserved33,
                      Sample::reserved34, Sample::reserved35, Sample::reserved36, Sample::soundA,
                      Sample::soundB, Sample::sound}) {
            EXPECT_EQ(out[i][f], in[i][f]) << sampleFieldNames[static_cast<std::size_t>(f)];
        }
    }
}

TEST(Motion, TheFilterSettlesOnItsGainAndConvergesToAConstantInput) {
    // Zero until sample 300, then 1: the first output after the step is the gain itself.
    std::vector<float> input(300, 0.0f);
    input.resize(700, 1.0f);
    // The arguments are the measurement noise 0.03 and the process noise 0.0001, as in
    // computeMotion.
    const auto out = kalmanSmooth(input, 0.03f, 0.0001f);
    ASSERT_EQ(out.size(), input.size());
    // out[300] = 0 + (1 - 0) * gain, so this is the gain after 300 steps.
    EXPECT_NEAR(out[300], 0.0560924f, 1e-6f);
    // About 400 steps at a gain near 0.056 leave an error of about (1 - 0.056)^400, far below
    // 1e-5.
    EXPECT_NEAR(out.back(), 1.0f, 1e-5f);
}

TEST(Motion, RunningIntegralCountsTheFirstSample) {
    // With a step of 0.5: 0.5, then 0.5 + 1.0 = 1.5, then 1.5 + 1.5 = 3.0, so the sum includes the
    // first sample instead of starting from 0.
    EXPECT_EQ(runningIntegral({1.0f, 2.0f, 3.0f}, 0.5f), (std::vector<float>{0.5f, 1.5f, 3.0f}));
    EXPECT_TRUE(runningIntegral({}, 0.01f).empty());
}

TEST(Motion, ConstantAccelerationGivesNoSpeedAndZeroInputGivesZeros) {
    // Gravity alone on Z: the mean removes it, so the speed stays 0 up to rounding.
    const auto still = computeMotion(samplesWith(500, Sample::accelZ, 9.8f));
    // The bound of 0.05 holds at every sample, and the bound of 1e-3 holds at the last one.
    for (const Sample& s : still) EXPECT_NEAR(s[Sample::computedSpeed], 0.0f, 0.05f);
    EXPECT_NEAR(still.back()[Sample::computedSpeed], 0.0f, 1e-3f);

    const auto zero = computeMotion(std::vector<Sample>(50));
    for (const Sample& s : zero) {
        for (int f :
             {Sample::computedSpeed, Sample::filteredAccelX, Sample::filteredAccelZ,
              Sample::filteredAccelY, Sample::velocityX, Sample::velocityZ, Sample::velocityY,
              Sample::displacementX, Sample::displacementZ, Sample::displacementY}) {
            EXPECT_EQ(s[f], 0.0f);
        }
    }
    // An empty recording gives an empty result.
    EXPECT_TRUE(computeMotion({}).empty());
}

TEST(Motion, SpeedIntegratesTheDeviationFromTheMeanWithTheSignReversed) {
    // The cab accelerates upward (+Z) then brakes: the computed speed goes negative, then back.
    std::vector<Sample> in(600);
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The +1 on samples 100-199 and the -1 on 400-499 cancel, so the mean stays 9.8; by sample
        // 300 the speed is near -(100 * 0.01 * 1) = -1.
        in[i][Sample::accelZ] =
            9.8f + (i >= 100 && i < 200 ? 1.0f : 0.0f) - (i >= 400 && i < 500 ? 1.0f : 0.0f);
    }
    const auto out = computeMotion(in);
    EXPECT_LT(out[300][Sample::computedSpeed], -0.8f);
    EXPECT_NEAR(out.back()[Sample::computedSpeed], 0.0f, 1e-3f);
    for (const Sample& s : out) {
        // Motion computation leaves reserved19 and reserved23 at zero.
        EXPECT_EQ(s[Sample::reserved19], 0.0f);
        EXPECT_EQ(s[Sample::reserved23], 0.0f);
    }
}

}  // namespace
}  // namespace trelvo
