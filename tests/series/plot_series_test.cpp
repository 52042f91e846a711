// SPDX-License-Identifier: GPL-3.0-or-later
#include "series/plot_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/rides.h"
#include "support/recording.h"

namespace trelvo {
namespace {

using test::makeRecording;

// The ring size of a series; recordings around it test filling and wrapping.
constexpr int capacity = PlotSeries::capacity;

// Where each series takes its value from, as the series table has it: a field of the decoded
// or of the motion sample; series 17 as an absolute value, series 32 (the sound level) apart.
struct Source {
    // true reads the field from the motion sample, false from the decoded sample.
    bool motion;
    int field;
};
// Indexed by series number 0 to 31. Series 32 is computed from the sound field instead and so has
// no entry.
constexpr Source sources[seriesCount - 1] = {
    {false, Sample::accelX},        {false, Sample::accelZ},        {false, Sample::accelY},
    {false, Sample::temperature},   {false, Sample::angularRateX},  {false, Sample::angularRateZ},
    {false, Sample::angularRateY},  {false, Sample::tiltX},         {false, Sample::tiltZ},
    {false, Sample::tiltY},         {false, Sample::stationSpeed},  {false, Sample::height},
    {false, Sample::byte39},        {true, Sample::filteredAccelY}, {true, Sample::filteredAccelX},
    {true, Sample::filteredAccelZ}, {true, Sample::reserved23},     {true, Sample::computedSpeed},
    {true, Sample::reserved19},     {true, Sample::velocityX},      {true, Sample::velocityZ},
    {true, Sample::velocityY},      {true, Sample::displacementX},  {true, Sample::displacementZ},
    {true, Sample::displacementY},  {true, Sample::angleX},         {true, Sample::angleZ},
    {true, Sample::angleY},         {true, Sample::reserved33},     {true, Sample::reserved34},
    {true, Sample::reserved35},     {true, Sample::reserved36},
};
// The series that are taken relative to sample 5 when zeroAxes is set.
constexpr int zeroedSeries[] = {0, 1, 2, 13, 14, 15, 16};

bool isZeroed(int series) {
    for (const int s : zeroedSeries) {
        if (s == series) return true;
    }
    return false;
}

// Indexing past 31 would run off the table, so series 32 must never reach this function.
float rawValue(const DataSet& d, int series, std::size_t i) {
    const Source& source = sources[series];
    const float v = (source.motion ? d.motionSamples : d.decodedSamples)[i][source.field];
    // Series 17 is kept non-negative by taking the absolute value.
    return series == 17 ? std::fabs(v) : v;
}

// The level is 20·log10 of the sample's sound over the mean of the two reference samples. For
// example, references of 640 and a sample of 6400 give 20·log10(10) = 20.
float expectedLevel(const DataSet& d, std::size_t i, std::size_t ref5, std::size_t ref6) {
    // The mean is taken in float before widening to double, and the result is narrowed back to
    // float, so the exact comparisons see the same rounding as the code under test.
    const float r =
        (d.decodedSamples[ref6][Sample::sound] + d.decodedSamples[ref5][Sample::sound]) * 0.5f;
    return static_cast<float>(20.0 *
                              std::log10(static_cast<double>(d.decodedSamples[i][Sample::sound]) /
                                         static_cast<double>(r)));
}

// NaN never equals itself, so an expected NaN is checked with isnan.
void expectSameFloat(float actual, float expected, int series, std::size_t sample) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << "series " << series << " sample " << sample;
    } else {
        EXPECT_EQ(actual, expected) << "series " << series << " sample " << sample;
    }
}

// Checks every point of every series against the series table: point k is sample k + 1.
void expectSeriesOf(const SeriesSet& set, const DataSet& d, std::size_t ref5, std::size_t ref6) {
    // n samples give n - 2 points, because the first and last samples are skipped.
    const std::size_t n = d.motionSamples.size();
    for (int s = 0; s < seriesCount; ++s) {
        const PlotSeries& series = set[static_cast<std::size_t>(s)];
        ASSERT_EQ(series.size(), static_cast<int>(n - 2)) << "series " << s;
        // Holds only while n - 2 stays within capacity, which the recordings passed here do.
        EXPECT_EQ(series.offset, 0);
        // Sample i is point i - 1.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            const SeriesPoint& p = series.points[static_cast<int>(i - 1)];
            float expected = 0.0f;
            if (s == 32) {
                expected = expectedLevel(d, i, ref5, ref6);
            } else {
                expected = rawValue(d, s, i);
                // The raw value of reference sample ref5 is subtracted, so the point for sample
                // ref5 comes out as exactly zero.
                if (d.zeroAxes && isZeroed(s)) expected -= rawValue(d, s, ref5);
            }
            expectSameFloat(p.value, expected, s, i);
            // Positions come from height or time, whichever byHeight selects.
            EXPECT_EQ(p.position, d.decodedSamples[i][d.byHeight ? Sample::height : Sample::time]);
        }
    }
}

TEST(PlotSeries, EverySeriesTakesItsValueFromTheTableForEveryInnerSample) {
    for (const bool byHeight : {false, true}) {
        for (const bool zeroAxes : {false, true}) {
            SCOPED_TRACE(testing::Message() << "byHeight " << byHeight << " zeroAxes " << zeroAxes);
            DataSet d = makeRecording(12);
            d.byHeight = byHeight;
            d.zeroAxes = zeroAxes;
            // Twelve samples contain both reference samples 5 and 6.
            expectSeriesOf(buildSeries(d), d, 5, 6);
        }
    }
}

TEST(PlotSeries, ThreeSamplesGiveOnePointFromSampleOne) {
    const DataSet d = makeRecording(3);
    const SeriesSet set = buildSeries(d);
    // Series 32 is left out, because rawValue has no table entry for it.
    for (int s = 0; s < seriesCount - 1; ++s) {
        ASSERT_EQ(set[static_cast<std::size_t>(s)].size(), 1);
        EXPECT_EQ(set[static_cast<std::size_t>(s)].points[0].value, rawValue(d, s, 1));
        // 5.0 is the time of sample 1, since the recording's time is five times the sample number.
        EXPECT_EQ(set[static_cast<std::size_t>(s)].points[0].position, 5.0f);
    }
}

TEST(PlotSeries, TwoSamplesOrFewerGiveEmptySeriesWithRoomReserved) {
    for (const std::size_t n : {0u, 1u, 2u}) {
        DataSet d = makeRecording(n);
        // zeroAxes is set so that looking up a reference sample is also covered when none exists.
        d.zeroAxes = true;
        const SeriesSet set = buildSeries(d);
        for (const PlotSeries& series : set) {
            EXPECT_EQ(series.size(), 0);
            EXPECT_EQ(series.offset, 0);
            // Room for a full ring is reserved even when there are no points.
            EXPECT_GE(series.points.capacity(), static_cast<std::size_t>(capacity));
        }
    }
}

// Fewer than seven samples: the missing reference samples fall back to the last sample of
// the recording (see soundReference), and nothing beyond the recording is read (the
// recording's vectors are exactly sized for the address sanitizer).
TEST(PlotSeries, ShortRecordingsTakeTheLastSampleAsTheMissingReference) {
    // The last sample stands in for the references: n = 4 gives last = 3, so both ref5 and ref6
    // are 3; n = 6 gives ref5 = ref6 = 5.
    for (const std::size_t n : {3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(testing::Message() << n << " samples");
        DataSet d = makeRecording(n);
        d.zeroAxes = true;
        const std::size_t last = n - 1;
        expectSeriesOf(buildSeries(d), d, std::min<std::size_t>(5, last), last);
    }
    // Six samples: sample 5 exists, so it is the reference of the accelerations, and the
    // sound level is taken against it alone.
    DataSet d = makeRecording(6);
    d.zeroAxes = true;
    // Sample 4's sound now equals sample 5's, and the mean of (5 + 5) / 2 is sample 5, so point 3
    // has level log10(1) = 0.
    d.decodedSamples[5][Sample::sound] = d.decodedSamples[4][Sample::sound];
    const SeriesSet set = buildSeries(d);
    EXPECT_EQ(set[32].points[3].value, 0.0f);
    EXPECT_EQ(set[0].points[3].value, -1.0f);  // sample 4 less sample 5
}

// The ride figures take the sound level against the same reference as the series, short
// recordings too.
TEST(PlotSeries, TheSoundLevelIsTheOneTheRideFiguresTake) {
    for (const std::size_t n : {3u, 4u, 6u, 7u, 12u}) {
        const DataSet d = makeRecording(n);
        const SeriesSet set = buildSeries(d);
        // The ride input holds a level for every sample, while the series holds only the inner
        // ones, so point i - 1 is compared with entry i.
        const analysis::RideInput input = analysis::rideInputOf(d.decodedSamples);
        ASSERT_EQ(input.soundLevel.size(), n) << n << " samples";
        for (std::size_t i = 1; i + 1 < n; ++i) {
            expectSameFloat(set[series::soundLevel].points[i - 1].value, input.soundLevel[i],
                            series::soundLevel, i);
        }
    }
}

TEST(PlotSeries, ARecordingThatFillsTheRingExactlyKeepsOffsetZero) {
    // capacity + 2 samples give exactly capacity points, so the ring is full but never wraps.
    const DataSet d = makeRecording(capacity + 2);
    const SeriesSet set = buildSeries(d);
    for (const PlotSeries& series : set) {
        ASSERT_EQ(series.size(), capacity);
        EXPECT_EQ(series.offset, 0);
    }
    EXPECT_EQ(set[0].points[0].position, 5.0f);
    // The last point is sample capacity, the last inner sample.
    EXPECT_EQ(set[0].points[capacity - 1].value, rawValue(d, 0, capacity));
}

TEST(PlotSeries, OneMorePointOverwritesTheOldestAndMovesTheOffset) {
    // One point more than the ring holds overwrites index 0, and the offset moves to 1.
    const DataSet d = makeRecording(capacity + 3);
    const SeriesSet set = buildSeries(d);
    for (int s = 0; s < seriesCount; ++s) {
        const PlotSeries& series = set[static_cast<std::size_t>(s)];
        ASSERT_EQ(series.size(), capacity);
        EXPECT_EQ(series.offset, 1);
        // Index 0 now holds sample capacity + 1, the newest; the oldest is sample 2.
        EXPECT_EQ(series.points[0].position, d.decodedSamples[capacity + 1][Sample::time]);
        EXPECT_EQ(series.points[1].position, d.decodedSamples[2][Sample::time]);
        EXPECT_EQ(series.inTimeOrder(0).position, d.decodedSamples[2][Sample::time]);
        EXPECT_EQ(series.inTimeOrder(capacity - 1).position,
                  d.decodedSamples[capacity + 1][Sample::time]);
    }
    // Series 3 at index 0 holds the newest sample, capacity + 1.
    EXPECT_EQ(set[3].points[0].value, rawValue(d, 3, capacity + 1));
}

TEST(PlotSeries, TheRingWrapsAroundAfterAFullTurn) {
    PlotSeries series;
    // The first capacity points fill the ring, the next capacity bring the offset back to 0, and
    // the last 7 move it to 7. The oldest value left is therefore capacity + 7.
    for (int k = 0; k < 2 * capacity + 7; ++k) {
        series.addPoint(static_cast<float>(k), static_cast<float>(k));
    }
    EXPECT_EQ(series.size(), capacity);
    EXPECT_EQ(series.offset, 7);
    // Wrapping never shrinks the storage.
    EXPECT_GE(series.points.capacity(), static_cast<std::size_t>(capacity));
    for (int k = 0; k < capacity; ++k) {
        ASSERT_EQ(series.inTimeOrder(k).value, static_cast<float>(capacity + 7 + k));
    }
}

TEST(PlotSeries, CopiesKeepRoomForAllPointsAndMovesHandThePointsOver) {
    PlotSeries full;
    for (int k = 0; k < capacity + 3; ++k) {
        full.addPoint(static_cast<float>(k), 0.0f);
    }
    const SeriesSet empty{};
    SeriesSet copies = empty;  // empty series copy without fault
    // The full series has had capacity + 3 points, so its offset is 3 and the copy keeps it.
    copies[0] = full;
    // A copy of an empty series must still reserve room for a full ring.
    copies[1] = PlotSeries(empty[1]);
    for (const PlotSeries& copy : copies) {
        EXPECT_GE(copy.points.capacity(), static_cast<std::size_t>(capacity));
    }
    EXPECT_EQ(copies[0].offset, 3);
    EXPECT_EQ(copies[0].inTimeOrder(0).value, 3.0f);
    const SeriesPoint* storage = copies[1].points.data();
    copies[1].addPoint(1.0f, 2.0f);
    // Because room for a full ring was reserved, the first point goes into the storage already
    // held.
    EXPECT_EQ(copies[1].points.data(), storage);  // no reallocation

    const SeriesPoint* held = full.points.data();
    const PlotSeries moved = std::move(full);
    // The moved-to series holds the same buffer, so the points were not copied.
    EXPECT_EQ(moved.points.data(), held);
    EXPECT_EQ(moved.offset, 3);
    // The moved-from series is left empty with offset 0, so it can be used again.
    EXPECT_EQ(full.size(), 0);  // NOLINT(bugprone-use-after-move): the moved-from state
    EXPECT_EQ(full.offset, 0);
    // Move assignment leaves the source in the same empty state.
    copies[2] = std::move(copies[0]);
    EXPECT_EQ(copies[2].offset, 3);
    EXPECT_EQ(copies[0].size(), 0);
    EXPECT_EQ(copies[0].offset, 0);
}

TEST(PlotSeries, ZeroAxesGivesExactZerosAtSampleFiveAndLeavesTheOtherSeries) {
    // Twenty samples give points 0 to 17, with sample 5 among them.
    DataSet d = makeRecording(20);
    const SeriesSet absolute = buildSeries(d);
    d.zeroAxes = true;
    const SeriesSet relative = buildSeries(d);
    for (int s = 0; s < seriesCount; ++s) {
        const auto& a = absolute[static_cast<std::size_t>(s)].points;
        const auto& r = relative[static_cast<std::size_t>(s)].points;
        if (isZeroed(s)) {
            EXPECT_EQ(r[4].value, 0.0f) << "series " << s;  // point 4 is sample 5
            // Sample 1 differs from sample 5 in the recording, so shifting by sample 5 changes
            // point 0.
            EXPECT_NE(r[0].value, a[0].value);
        } else {
            for (std::size_t k = 0; k < a.size(); ++k) {
                // The other series must match bit for bit, zeroAxes or not.
                ASSERT_EQ(r[k].value, a[k].value) << "series " << s;
            }
        }
    }
}

TEST(PlotSeries, ByHeightChangesThePositionsOnly) {
    // Ten samples give eight points, so k runs 0 to 7.
    DataSet d = makeRecording(10);
    const SeriesSet byTime = buildSeries(d);
    d.byHeight = true;
    const SeriesSet byHeight = buildSeries(d);
    for (int s = 0; s < seriesCount; ++s) {
        for (int k = 0; k < 8; ++k) {
            const SeriesPoint& t = byTime[static_cast<std::size_t>(s)].points[k];
            const SeriesPoint& h = byHeight[static_cast<std::size_t>(s)].points[k];
            EXPECT_EQ(h.value, t.value);
            // Time is five times the sample number: point k is sample k + 1, at 5(k + 1).
            EXPECT_EQ(t.position, static_cast<float>(k + 1) * 5.0f);
            EXPECT_EQ(h.position, 100.0f + static_cast<float>(k + 1) / 10.0f);
        }
    }
}

TEST(PlotSeries, ComputedSpeedIsNeverNegative) {
    DataSet d = makeRecording(10);
    // Negative zero has its sign bit set, which only fabs clears.
    d.motionSamples[3][Sample::computedSpeed] = -0.0f;
    const SeriesSet set = buildSeries(d);
    for (int k = 0; k < set[17].size(); ++k) {
        EXPECT_FALSE(std::signbit(set[17].points[k].value)) << "point " << k;
    }
    EXPECT_EQ(set[17].points[0].value, 1.5f);  // sample 1 has -1.5
}

TEST(PlotSeries, SoundLevelIsInDecibelsAgainstSamplesFiveAndSix) {
    DataSet d = makeRecording(10);
    // Both references are 640, so their mean is 640.
    d.decodedSamples[5][Sample::sound] = 640.0f;
    d.decodedSamples[6][Sample::sound] = 640.0f;
    d.decodedSamples[1][Sample::sound] = 6400.0f;
    d.decodedSamples[2][Sample::sound] = 0.0f;
    const SeriesSet set = buildSeries(d);
    const auto& level = set[32].points;
    // Points 4 and 5 are samples 5 and 6 themselves, at 640/640, so their level is 0.
    EXPECT_EQ(level[4].value, 0.0f);
    EXPECT_EQ(level[5].value, 0.0f);
    // Sample 1 at 6400 over 640 gives 20·log10(10) = 20.
    EXPECT_EQ(level[0].value, 20.0f);
    // Sample 2 at 0 gives log10(0), which is minus infinity.
    EXPECT_EQ(level[1].value, -std::numeric_limits<float>::infinity());

    // A silent reference gives infinite and undefined levels, kept as they are.
    d.decodedSamples[5][Sample::sound] = 0.0f;
    d.decodedSamples[6][Sample::sound] = 0.0f;
    const SeriesSet silent = buildSeries(d);
    EXPECT_EQ(silent[32].points[0].value, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(silent[32].points[1].value));
}

}  // namespace
}  // namespace trelvo
