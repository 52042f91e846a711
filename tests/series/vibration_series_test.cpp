// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/vibration_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/filters.h"
#include "analysis/ride_signals.h"
#include "analysis/spectrum.h"
#include "analysis/vibration.h"
#include "series/plot_tabs.h"

namespace trelvo {
namespace {

constexpr double mg = 0.00980665;

// A recording of `n` samples, 10 ms apart, climbing 1 cm a sample, its accelerations given
// by `accel(axis field, sample)`.
template <typename Accel>
DataSet recording(std::size_t n, Accel accel) {
    DataSet d;
    d.decodedSamples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        Sample& s = d.decodedSamples[i];
        s[Sample::time] = 1000.0f + 10.0f * static_cast<float>(i);
        s[Sample::height] = 3.0f + 0.01f * static_cast<float>(i);
        for (const int field : {Sample::accelX, Sample::accelY, Sample::accelZ}) {
            s[field] = accel(field, i);
        }
    }
    d.motionSamples = d.decodedSamples;
    return d;
}

// A 7 Hz sine on every axis, of its own amplitude, through the tab's own lines: the spectrum
// of each line shows it at its amplitude in mg within 2 %, as recorded and weighted.
TEST(VibrationSeries, ASineShowsItsAmplitudeInMgInTheSpectrumOfItsLine) {
    const double hz = 7.0;
    struct Axis {
        int line;
        int field;
        double amplitude;  // m/s²
        analysis::Cascade weighting;
    };
    const Axis axes[] = {
        {vibration_line::x, Sample::accelX, 0.05, analysis::weightingWd()},
        {vibration_line::y, Sample::accelY, 0.03, analysis::weightingWd()},
        {vibration_line::z, Sample::accelZ, 0.08, analysis::weightingWk()},
    };
    const DataSet d = recording(3000, [&](int field, std::size_t i) {
        const double t = static_cast<double>(i) * 0.01;
        double value = field == Sample::accelZ ? 9.81 : 0.0;
        for (const Axis& a : axes) {
            if (a.field == field) value += a.amplitude * std::sin(2.0 * std::numbers::pi * hz * t);
        }
        return static_cast<float>(value);
    });
    for (const bool iso : {false, true}) {
        const VibrationSeries lines = buildVibrationSeries(d, iso);
        for (const Axis& a : axes) {
            SCOPED_TRACE(testing::Message() << "line " << a.line << (iso ? " ISO" : ""));
            // The stretch from 5 s on, where the weighting has settled.
            std::vector<float> values;
            const PlotSeries& line = lines[static_cast<std::size_t>(a.line)];
            for (int k = 499; k < line.size(); ++k) values.push_back(line.inTimeOrder(k).value);
            const analysis::Spectrum s = analysis::amplitudeSpectrum(values, 0.01);
            const double gain = iso ? std::abs(analysis::responseAt(a.weighting, hz)) : 1.0;
            const double expected = a.amplitude * gain / mg;
            EXPECT_NEAR(s.peakFrequency, hz, 0.05);
            EXPECT_NEAR(s.peakAmplitude, expected, 0.02 * expected);
        }
    }
}

// With the ISO filter the lines are the weighted signals that the ride figures are taken
// from, sample for sample, at the positions and over the samples of the other tabs' lines:
// by time and by height, and for a recording longer than the ring holds.
TEST(VibrationSeries, IsoLinesAreTheRideFiguresSignalsAtTheOtherTabsPoints) {
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    DataSet d = recording(PlotSeries::capacity + 7, [&](int field, std::size_t) {
        return (field == Sample::accelZ ? 9.81f : 0.0f) + noise(random);
    });
    const analysis::RideInput input = analysis::rideInputOf(d.decodedSamples);
    const analysis::VibrationSignals& weighted = analysis::filterRecording(input).weighted;
    for (const bool byHeight : {false, true}) {
        d.byHeight = byHeight;
        const VibrationSeries lines = buildVibrationSeries(d, true);
        const SeriesSet set = buildSeries(d);
        const PlotSeries& other = set[series::accelX];
        const std::vector<double>* signals[3] = {};
        signals[vibration_line::x] = &weighted.x;
        signals[vibration_line::y] = &weighted.y;
        signals[vibration_line::z] = &weighted.z;
        for (int l = 0; l < 3; ++l) {
            SCOPED_TRACE(testing::Message() << "line " << l << (byHeight ? " by height" : ""));
            const PlotSeries& line = lines[static_cast<std::size_t>(l)];
            ASSERT_EQ(line.size(), other.size());
            ASSERT_EQ(line.offset, other.offset);
            // The ring keeps the last points: point k in time order is sample first + k.
            const std::size_t first = d.decodedSamples.size() - 1 - PlotSeries::capacity;
            for (int k = 0; k < line.size(); ++k) {
                const SeriesPoint& p = line.inTimeOrder(k);
                ASSERT_EQ(p.position, other.inTimeOrder(k).position) << k;
                ASSERT_EQ(p.value,
                          static_cast<float>((*signals[l])[first + static_cast<std::size_t>(k)]))
                    << k;
            }
        }
    }
}

// As recorded: X and Y in mg, Z less the median of the whole recording (of an even number of
// samples here: the mean of the two middle ones); setting the axes to zero leaves them.
TEST(VibrationSeries, AsRecordedZIsLessTheMedianOfTheRecording) {
    const float z[] = {9.0f, 9.5f, 10.0f, 11.0f, 9.8f, 9.9f};
    DataSet d = recording(6, [&](int field, std::size_t i) {
        if (field == Sample::accelZ) return z[i];
        return field == Sample::accelX ? 0.1f * static_cast<float>(i) : -0.2f;
    });
    d.zeroAxes = true;
    const VibrationSeries lines = buildVibrationSeries(d, false);
    const double median = (static_cast<double>(9.8f) + static_cast<double>(9.9f)) / 2.0;
    ASSERT_EQ(lines[vibration_line::z].size(), 4);
    for (int k = 0; k < 4; ++k) {
        const std::size_t i = static_cast<std::size_t>(k) + 1;
        EXPECT_EQ(lines[vibration_line::z].points[static_cast<std::size_t>(k)].value,
                  static_cast<float>((static_cast<double>(z[i]) - median) / mg));
        EXPECT_EQ(lines[vibration_line::x].points[static_cast<std::size_t>(k)].value,
                  static_cast<float>(static_cast<double>(0.1f * static_cast<float>(i)) / mg));
        EXPECT_EQ(lines[vibration_line::y].points[static_cast<std::size_t>(k)].value,
                  static_cast<float>(static_cast<double>(-0.2f) / mg));
    }
    // The recording's arrays as recorded hold the same values.
    std::vector<float> x, y, zs;
    for (const Sample& sample : d.decodedSamples) {
        x.push_back(sample[Sample::accelX]);
        y.push_back(sample[Sample::accelY]);
        zs.push_back(sample[Sample::accelZ]);
    }
    const analysis::VibrationSignals recorded = analysis::recordedVibration(x, y, zs);
    for (int k = 0; k < 4; ++k) {
        const std::size_t i = static_cast<std::size_t>(k) + 1;
        EXPECT_EQ(lines[vibration_line::z].points[static_cast<std::size_t>(k)].value,
                  static_cast<float>(recorded.z[i]));
        EXPECT_EQ(lines[vibration_line::x].points[static_cast<std::size_t>(k)].value,
                  static_cast<float>(recorded.x[i]));
    }
    // Filled again into lines that held points: only the new ones.
    VibrationSeries again =
        buildVibrationSeries(recording(500, [](int, std::size_t) { return 1.0f; }), true);
    buildVibrationSeries(d, false, again);
    EXPECT_EQ(again[vibration_line::z].size(), 4);
    EXPECT_EQ(again[vibration_line::z].points[0].value, lines[vibration_line::z].points[0].value);

    // Two samples give no points, as on the other tabs.
    d.decodedSamples.resize(2);
    d.motionSamples.resize(2);
    for (const PlotSeries& line : buildVibrationSeries(d, true)) EXPECT_EQ(line.size(), 0);
}

TEST(VibrationSeries, TheTabsChartNamesItsLinesInTheOrderOfTheOtherTabs) {
    const PlotTabSpec& tab = vibrationTab();
    EXPECT_STREQ(tab.tabLabel, "Вибрация");
    EXPECT_EQ(valueAxisLabel(tab), "Вибрация, mg");
    ASSERT_EQ(tab.lines.size(), 3u);
    EXPECT_STREQ(tab.lines[0].label, "Вибрация X");
    EXPECT_EQ(tab.lines[0].series, vibration_line::x);
    EXPECT_STREQ(tab.lines[1].label, "Вибрация Z");
    EXPECT_EQ(tab.lines[1].series, vibration_line::z);
    EXPECT_STREQ(tab.lines[2].label, "Вибрация Y");
    EXPECT_EQ(tab.lines[2].series, vibration_line::y);
    // The colours of the other tabs' X, Z and Y.
    for (std::size_t l = 0; l < 3; ++l) {
        EXPECT_EQ(tab.lines[l].colour.r, plotTabs()[0].lines[l].colour.r);
        EXPECT_EQ(tab.lines[l].colour.g, plotTabs()[0].lines[l].colour.g);
        EXPECT_EQ(tab.lines[l].colour.b, plotTabs()[0].lines[l].colour.b);
    }
}

}  // namespace
}  // namespace trelvo
