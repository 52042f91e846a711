// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/peak_to_peak.h"

namespace {

using namespace trelvo::analysis;

// Amplitude ratio in decibels: a ratio of 1 gives 0 dB, and √2/2 gives about −3.01 dB.
double decibels(double ratio) { return 20.0 * std::log10(ratio); }

// A gain of √2/2 is −3 dB. Each low-pass filter passes DC with gain 1 at its cutoff and is below
// 0.07 at four times the cutoff. The high-pass filter blocks DC and passes 5 Hz at gain 1 within
// 0.001.
TEST(Filters, ButterworthSectionsAre3dBDownAtTheirCutOffAndPassOrStopTheRest) {
    for (const double hz : {10.0, 1.0}) {
        const Cascade lp = butterworthLowPass(hz);
        EXPECT_NEAR(std::abs(responseAt(lp, hz)), std::numbers::sqrt2 / 2.0, 1e-12) << hz;
        EXPECT_NEAR(std::abs(responseAt(lp, 0.0)), 1.0, 1e-12);
        EXPECT_LT(std::abs(responseAt(lp, 4.0 * hz)), 0.07);
    }
    const Cascade hp = butterworthHighPass(0.4);
    EXPECT_NEAR(std::abs(responseAt(hp, 0.4)), std::numbers::sqrt2 / 2.0, 1e-12);
    EXPECT_NEAR(std::abs(responseAt(hp, 0.0)), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(responseAt(hp, 5.0)), 1.0, 1e-3);
}

TEST(Filters, WeightingsMatchTheirCheckValuesAndStayCloseToTheAnalogueUpTo10Hz) {
    struct Check {
        const char* name;
        Cascade digital;
        std::vector<AnalogSection> analogue;
        double hz;
        double magnitude;
        // This is the allowed gap, in dB, between the digital filter's gain and the expected
        // magnitude. It is 0.1 dB except for Wd at 10 Hz, where it is 0.35 dB.
        double digitalWithinDb;  // without prewarping, Wd is 0.3 dB low at 10 Hz
    };
    const Check checks[] = {
        {"Wk", weightingWk(), analogWk(), 0.5, 0.418, 0.1},
        {"Wk", weightingWk(), analogWk(), 1.0, 0.482, 0.1},
        {"Wk", weightingWk(), analogWk(), 6.3, 1.054, 0.1},
        {"Wd", weightingWd(), analogWd(), 1.0, 1.011, 0.1},
        {"Wd", weightingWd(), analogWd(), 10.0, 0.202, 0.35},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.hz << " Hz");
        const double analogue = std::abs(responseAt(c.analogue, c.hz));
        // The analogue sections must match each check magnitude within 0.0006 in absolute gain.
        // The digital cascade is compared in dB, within that check's own tolerance.
        EXPECT_NEAR(analogue, c.magnitude, 0.0006);
        EXPECT_NEAR(decibels(std::abs(responseAt(c.digital, c.hz))), decibels(c.magnitude),
                    c.digitalWithinDb);
    }
    // Sweeps 0.1 Hz steps up to 10 Hz. Over that range the digital Wk must stay within 0.1 dB of
    // the analogue Wk.
    for (double hz = 0.1; hz <= 10.0; hz += 0.1) {
        EXPECT_NEAR(decibels(std::abs(responseAt(weightingWk(), hz))),
                    decibels(std::abs(responseAt(analogWk(), hz))), 0.1)
            << hz;
    }
    // Above 10 Hz the digital Wk falls behind: about 1.2 dB low at 20 Hz.
    const double at20 = decibels(std::abs(responseAt(weightingWk(), 20.0))) -
                        decibels(std::abs(responseAt(analogWk(), 20.0)));
    // Above 10 Hz the gap widens: at 20 Hz it must lie between −1.5 and −0.9 dB.
    EXPECT_LT(at20, -0.9);
    EXPECT_GT(at20, -1.5);
}

// A constant input must give no start-up transient: the low-pass filter returns exactly 9.81f on
// every sample, and the high-pass filter and both weightings return exactly 0.
TEST(Filters, StartSettledOnTheFirstSample) {
    const std::vector<float> constant(300, 9.81f);
    for (const double value : filterSettled(butterworthLowPass(10.0), constant)) {
        EXPECT_EQ(value, static_cast<double>(9.81f));
    }
    for (const Cascade& f : {butterworthHighPass(0.4), weightingWk(), weightingWd()}) {
        for (const double value : filterSettled(f, constant)) EXPECT_EQ(value, 0.0);
    }
    // An empty input gives an empty output.
    EXPECT_TRUE(filterSettled(weightingWk(), std::vector<float>{}).empty());
}

// The cascades run together, a block at a time, give what each gives alone over the whole
// input, to the last bit: the sets a recording is filtered with and any other.
TEST(Filters, ABankRunInBlocksGivesEachCascadesWholeOutput) {
    // Three inputs, offset by 0, 9.81 and 19.62, each carrying a sine whose argument runs through
    // i·(j+3) mod 97, so no two inputs are alike.
    const std::size_t n = 1000;
    std::vector<std::vector<float>> inputs(3, std::vector<float>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            inputs[j][i] =
                static_cast<float>(9.81 * static_cast<double>(j) +
                                   std::sin(0.37 * static_cast<double>(i * (j + 3) % 97)));
        }
    }
    const Cascade lp10 = butterworthLowPass(10.0), lp1 = butterworthLowPass(1.0);
    const Cascade wd = weightingWd(), wk = weightingWk(), hp = butterworthHighPass(0.4);
    const std::vector<std::vector<const Cascade*>> sets = {
        {&lp10, &lp1}, {&wd, &wd, &wk}, {&wk, &hp, &wd}, {&wk}};
    // The blocks add up to more than n. std::min clips the last one to the 690 samples left, and a
    // block of 0 must do nothing.
    const std::size_t blocks[] = {0, 1, 7, 300, 2, n};  // as far as they reach
    for (const auto& set : sets) {
        SCOPED_TRACE(set.size());
        std::vector<FilterBank::Member> members;
        for (std::size_t j = 0; j < set.size(); ++j) {
            // Each member is given its cascade, the input's first sample, and a unit of 0.5 for
            // the second member and 1.0 for the others. The same unit is passed to filterSettled
            // for comparison.
            members.push_back({set[j], inputs[j][0], j == 1 ? 0.5 : 1.0});
        }
        FilterBank bank(members);
        std::vector<std::vector<double>> outputs(set.size(), std::vector<double>(n));
        std::size_t from = 0;
        for (const std::size_t size : blocks) {
            const std::size_t count = std::min(size, n - from);
            std::vector<const float*> in;
            std::vector<double*> out;
            for (std::size_t j = 0; j < set.size(); ++j) {
                in.push_back(inputs[j].data() + from);
                out.push_back(outputs[j].data() + from);
            }
            bank.run(count, in, out);
            from += count;
        }
        ASSERT_EQ(from, n);
        for (std::size_t j = 0; j < set.size(); ++j) {
            // The comparison is exact, vector against vector, so running in blocks must reproduce
            // the whole-input results bit for bit.
            EXPECT_EQ(outputs[j], filterSettled(*set[j], inputs[j], members[j].unit)) << j;
        }
    }
}

// A sine of amplitude A at f comes out of a weighting with peak-to-peak values of
// 2 A |W(f)|, once the start has died away.
TEST(Filters, SinePeakToPeakThroughTheWeightingsIsTwiceAmplitudeTimesGain) {
    struct Case {
        Cascade filter;
        double hz;
    };
    const Case cases[] = {{weightingWk(), 0.8}, {weightingWk(), 1.6}, {weightingWk(), 6.3},
                          {weightingWk(), 4.7}, {weightingWd(), 1.0}, {weightingWd(), 3.7}};
    const double amplitude = 0.3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz");
        std::vector<float> x(6000);
        for (std::size_t i = 0; i < x.size(); ++i) {
            // The sine rides on a constant of 9.81. The earlier test shows the weightings turn a
            // constant into exactly 0, so only the sine is left in the output.
            x[i] = static_cast<float>(9.81 +
                                      amplitude * std::sin(2.0 * std::numbers::pi * c.hz *
                                                           static_cast<double>(i) * samplePeriod));
        }
        const std::vector<double> w = filterSettled(c.filter, x);
        std::vector<double> values;
        // The first 2000 samples are skipped, so the start-up has died away before peak-to-peak
        // values are collected.
        appendPeakToPeak(w.data() + 2000, w.size() - 2000, values);
        ASSERT_GT(values.size(), 10u);
        const double expected = 2.0 * amplitude * std::abs(responseAt(c.filter, c.hz));
        double largest = 0.0;
        for (const double v : values) {
            // No value may exceed 2A|W(f)| by more than 0.01%, and the largest value must come
            // within 0.5% of it.
            EXPECT_LE(v, expected * 1.0001);
            largest = std::max(largest, v);
        }
        EXPECT_NEAR(largest, expected, 0.005 * expected);
    }
}

}  // namespace
