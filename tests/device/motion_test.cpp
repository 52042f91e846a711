#include "device/motion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace trelvo {
namespace {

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

    const float p = 1.0f + 0.0001f;
    const float k = p / (p + 0.03f);
    EXPECT_NEAR(k, 0.9708766f, 1e-7f);
    const float fX = 0.0f + (2.0f - 0.0f) * k;
    EXPECT_EQ(out[0][Sample::filteredAccelX], fX);
    EXPECT_EQ(out[0][Sample::filteredAccelZ], -1.0f * k);
    EXPECT_EQ(out[0][Sample::velocityX], 0.01f * fX);
    EXPECT_EQ(out[0][Sample::displacementX], 0.01f * (0.01f * fX));
    EXPECT_EQ(out[0][Sample::computedSpeed], 0.0f);
    EXPECT_EQ(out[0][Sample::angleX], 0.01f * static_cast<float>(90.0 * 3.141592653589793 / 180.0));
    EXPECT_EQ(out[0][Sample::height], 7.0f) << "decoded fields are copied";
}

TEST(Motion, TheFilterSettlesOnItsGainAndConvergesToAConstantInput) {
    // Zero until sample 300, then 1: the first output after the step is the gain itself.
    std::vector<float> input(300, 0.0f);
    input.resize(700, 1.0f);
    const auto out = kalmanSmooth(input, 0.03f, 0.0001f);
    ASSERT_EQ(out.size(), input.size());
    EXPECT_NEAR(out[300], 0.0560924f, 1e-6f);
    EXPECT_NEAR(out.back(), 1.0f, 1e-5f);
}

TEST(Motion, RunningIntegralCountsTheFirstSample) {
    EXPECT_EQ(runningIntegral({1.0f, 2.0f, 3.0f}, 0.5f), (std::vector<float>{0.5f, 1.5f, 3.0f}));
    EXPECT_TRUE(runningIntegral({}, 0.01f).empty());
}

TEST(Motion, ConstantAccelerationGivesNoSpeedAndZeroInputGivesZeros) {
    // Gravity alone on Z: the mean removes it, so the speed stays 0 up to rounding.
    const auto still = computeMotion(samplesWith(500, Sample::accelZ, 9.8f));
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
    EXPECT_TRUE(computeMotion({}).empty());
}

TEST(Motion, SpeedIntegratesTheDeviationFromTheMeanWithTheSignReversed) {
    // The cab accelerates upward (+Z) then brakes: the computed speed goes negative, then back.
    std::vector<Sample> in(600);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in[i][Sample::accelZ] =
            9.8f + (i >= 100 && i < 200 ? 1.0f : 0.0f) - (i >= 400 && i < 500 ? 1.0f : 0.0f);
    }
    const auto out = computeMotion(in);
    EXPECT_LT(out[300][Sample::computedSpeed], -0.8f);
    EXPECT_NEAR(out.back()[Sample::computedSpeed], 0.0f, 1e-3f);
    for (const Sample& s : out) {
        EXPECT_EQ(s[Sample::reserved19], 0.0f);
        EXPECT_EQ(s[Sample::reserved23], 0.0f);
    }
}

}  // namespace
}  // namespace trelvo
