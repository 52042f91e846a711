// SPDX-License-Identifier: GPL-3.0-or-later
// The ride figures that the report generator computes from a report file.

#include "report_generator/report_rides.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/ride_table.h"
#include "datasets/dataset.h"
#include "report/report_export.h"
#include "sample_recordings/recording.h"
#include "support/temp_dir.h"

namespace trelvo::reportgen {
namespace {

// The samples first .. last of every array of `input`.
analysis::RideInput slice(const analysis::RideInput& input, std::size_t first, std::size_t last) {
    analysis::RideInput out = input;
    for (std::vector<float>* array : {&out.accelX, &out.accelZ, &out.accelY, &out.stationSpeed,
                                      &out.height, &out.time, &out.soundLevel}) {
        *array = std::vector<float>(array->begin() + static_cast<std::ptrdiff_t>(first),
                                    array->begin() + static_cast<std::ptrdiff_t>(last) + 1);
    }
    return out;
}

// A report file made by the report button from a recording of round trips is read back
// and analysed; the library, given the same samples of the recording directly, finds the
// same rides with the same figures. Accelerations taken relative to the sixth sample change
// no figure beyond the rounding of the subtraction; a report by height has no start times.
TEST(ReportRides, AreTheLibrarysFiguresOfTheSamplesTheReportHolds) {
    test::TempDir folder;
    const std::string dat = (folder.path() / "LIFT.DAT").string();
    const std::string json = (folder.path() / "PDFexport.json").string();
    std::string error;
    ASSERT_TRUE(samples::writeRecording(dat, 5, 12000, error)) << error;
    DataSet recording = loadRecording(dat);
    const std::size_t n = recording.decodedSamples.size();

    // The report holds samples 1 to N - 2.
    const analysis::RideInput whole = analysis::rideInputOf(recording.decodedSamples);
    const analysis::RideInput held = slice(whole, 1, n - 2);

    for (const bool byHeight : {false, true}) {
        for (const bool zeroAxes : {false, true}) {
            SCOPED_TRACE(std::string(byHeight ? "by height" : "by time") +
                         (zeroAxes ? ", zeroed axes" : ""));
            recording.byHeight = byHeight;
            recording.zeroAxes = zeroAxes;
            ASSERT_TRUE(writeReportFile(buildSeries(recording), json, byHeight, error)) << error;
            std::optional<ReportData> data = readReportFile(json, error);
            ASSERT_TRUE(data) << error;
            restoreTimeOrder(*data);

            const analysis::RideInput input = rideInputOf(*data);
            EXPECT_EQ(input.stationSpeed, held.stationSpeed);
            EXPECT_EQ(input.height, held.height);
            EXPECT_EQ(input.time, byHeight ? std::vector<float>{} : held.time);

            analysis::RideInput expectedInput = held;
            if (byHeight) expectedInput.time.clear();
            const analysis::RideAnalysis expected = analysis::analyseRides(expectedInput);
            const analysis::RideAnalysis got = analysis::analyseRides(input);
            ASSERT_EQ(expected.noRides, analysis::NoRides::none);
            ASSERT_GE(expected.rides.size(), 4u);
            ASSERT_EQ(got.rides.size(), expected.rides.size());
            for (std::size_t r = 0; r < got.rides.size(); ++r) {
                EXPECT_EQ(got.rides[r].first, expected.rides[r].first);
                EXPECT_EQ(got.rides[r].last, expected.rides[r].last);
                for (const analysis::RideColumn& column : analysis::rideColumns()) {
                    const std::optional<double> a = column.value(got.rides[r]);
                    const std::optional<double> b = column.value(expected.rides[r]);
                    ASSERT_EQ(a.has_value(), b.has_value())
                        << "ride " << r << ": " << column.header;
                    if (!a) continue;
                    if (zeroAxes) {
                        EXPECT_NEAR(*a, *b, 1e-3 * std::fabs(*b) + 1e-4)
                            << "ride " << r << ": " << column.header;
                    } else {
                        EXPECT_EQ(*a, *b) << "ride " << r << ": " << column.header;
                    }
                }
            }
            EXPECT_EQ(got.rides[0].startTime.has_value(), !byHeight);
            EXPECT_TRUE(got.rides[0].zPpMax.has_value());
            EXPECT_TRUE(got.rides[0].soundEq.has_value());
        }
    }
}

// A time or height that is not a number leaves the whole array out, so that no cell shows
// one; a sound level that is not a number is no level for that sample alone.
TEST(ReportRides, LeavesOutATimeOrHeightArrayWithAGap) {
    ReportData data;
    for (auto& s : data.series) s.assign(3, ReportPoint{1.0, 10.0});
    data.series[series::height][1].value = NAN;
    data.series[series::soundLevel][2].value = NAN;
    analysis::RideInput input = rideInputOf(data);
    EXPECT_TRUE(input.height.empty());
    EXPECT_EQ(input.time, (std::vector<float>{10.0f, 10.0f, 10.0f}));
    EXPECT_EQ(input.soundLevel.size(), 3u);

    for (auto& s : data.series) s[0].position = NAN;
    input = rideInputOf(data);
    EXPECT_TRUE(input.time.empty());
}

}  // namespace
}  // namespace trelvo::reportgen
