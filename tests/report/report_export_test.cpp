// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "support/recording.h"

#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/temp_dir.h"

using trelvo::test::readFile;

namespace trelvo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::makeRecording;

// The report document as the library builds it: for every non-empty series i, its points in
// time order (from `offset` to the end, then from index 0) appended to data[i] through the
// index operators, then "xSwither".
json referenceDocument(const SeriesSet& set, bool byHeight) {
    // With no non-empty series the document never gets a "data" key, so an empty set dumps as an
    // object holding only "xSwither", as the layout test expects.
    json document;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const PlotSeries& series = set[i];
        for (int k = 0; k < series.size(); ++k) {
            // The ring is read from its offset onward. With a full ring at offset 1, k = 0 reads
            // index 1 (the oldest point) and k = size - 1 reads index 0 (the newest). A series
            // that never wrapped has offset 0 and is read as stored.
            const SeriesPoint& p = series.points[(series.offset + k) % series.size()];
            // Indexing data[i] past the end pads the array with nulls. An empty series lying
            // between non-empty ones therefore appears as null, while empty series after the last
            // non-empty one leave no entry at all. push_back turns a null data[i] into an array.
            document["data"][i].push_back({{"x", p.value}, {"y", p.position}});
        }
    }
    // The library's default object keeps its keys sorted, so "data" is dumped before "xSwither"
    // whatever order they are set in.
    document["xSwither"] = byHeight;
    return document;
}

std::string reportText(const SeriesSet& set, bool byHeight) {
    std::ostringstream out;
    // EXPECT_TRUE records a failed write but does not stop the test, so the caller still gets
    // whatever text was written.
    EXPECT_TRUE(writeReportJson(out, set, byHeight));
    return out.str();
}

// Compares long texts by their first difference; the framework's own diff of two texts of
// megabytes would take too long.
void expectSameText(const std::string& actual, const std::string& expected) {
    // The four-iterator form of mismatch stops at the end of the shorter text, so two texts of
    // different length can be compared without reading past either one.
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    // Both iterators reached their end, so the texts are equal in content and length.
    if (a == actual.end() && e == expected.end()) return;
    // When one text is a prefix of the other, this is the length of the shorter one.
    const auto at = static_cast<std::size_t>(a - actual.begin());
    // Shows up to 200 bytes before the difference and 200 after. A difference at byte 50 shows
    // bytes 0 to 399; one at byte 1000 shows bytes 800 to 1199.
    const std::size_t from = at < 200 ? 0 : at - 200;
    ADD_FAILURE() << "the texts differ at byte " << at << " (lengths " << actual.size() << " and "
                  << expected.size() << ")\nactual:\n"
                  << actual.substr(from, 400) << "\nexpected:\n"
                  << expected.substr(from, 400);
}

SeriesSet seriesOf(std::size_t samples, bool byHeight = false, bool zeroAxes = false) {
    // The recording has `samples` samples, but only the inner ones (1 to samples - 2) become
    // points.
    DataSet d = makeRecording(samples);
    d.byHeight = byHeight;
    d.zeroAxes = zeroAxes;
    return buildSeries(d);
}

// The series of a recording that overfills the ring, less most of them: a whole set of
// 50000-point series is too slow for the library's document. Series 0 to 3 and 32 stay.
SeriesSet fullRingSeries(const DataSet& d) {
    SeriesSet set = buildSeries(d);
    for (std::size_t s = 4; s < 32; ++s) {
        // A default series is empty, so the reference document and the writer both give null for
        // series 4 to 31.
        set[s] = PlotSeries();
    }
    return set;
}

TEST(ReportJson, IsTheLibrarysPrettyPrintOfTheDocument) {
    struct Case {
        const char* name;
        std::size_t samples;
        bool byHeight;
        bool zeroAxes;
    };
    // Two samples give no inner sample, so that case checks the document with empty series only.
    // The last case makes nine samples so that the reference samples 5 and 6 exist.
    const Case cases[] = {
        {"three samples by time", 3, false, false},
        {"three samples by height", 3, true, false},
        {"two samples", 2, false, false},
        {"relative to sample 5", 9, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SeriesSet set = seriesOf(c.samples, c.byHeight, c.zeroAxes);
        // dump(4) is the library's pretty print with four-space indentation, the layout the writer
        // must match byte for byte.
        expectSameText(reportText(set, c.byHeight), referenceDocument(set, c.byHeight).dump(4));
    }
    // capacity + 3 samples give capacity + 1 inner points, one more than the ring holds, so the
    // offset is 1 and the time-order rotation is exercised.
    const SeriesSet fullRing = fullRingSeries(makeRecording(PlotSeries::capacity + 3));
    expectSameText(reportText(fullRing, false), referenceDocument(fullRing, false).dump(4));
}

TEST(ReportJson, WritesNumbersAsTheLibraryDoesIncludingNonFiniteOnesAsNull) {
    // Values of every magnitude, special values, and repetitions (the writer keeps recently
    // formatted numbers); positions shared by the series except where one differs.
    std::mt19937 random(7);
    // The list starts with 15 fixed values: signed zeros, extremes, a subnormal, both infinities
    // and a NaN.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.5f,
                                 0.1f,
                                 1e-5f,
                                 1e16f,
                                 123456789.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN()};
    // Each pass adds a random bit pattern and a copy of an earlier entry. Starting from 15 entries
    // and adding two per pass, the vector ends with 20001.
    while (values.size() < 20000) {
        std::uint32_t bits = random();
        float v = 0.0f;
        // Copying the bits gives any float, NaNs with arbitrary payloads and infinities included,
        // which a numeric distribution would not produce.
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        // The index can hit any earlier entry, including the pattern just pushed, so equal numbers
        // recur close together as well as far apart.
        values.push_back(values[random() % values.size()]);
    }
    SeriesSet set;
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Positions are the values in reverse order, so every value also appears as a "y".
        const float position = values[values.size() - 1 - k];
        set[0].addPoint(values[k], position);
        // Series 1 reads the values in a stride of 7. Every hundredth point gets position 1.25, so
        // the two series share positions except at those points.
        set[1].addPoint(values[(k * 7) % values.size()], k % 100 == 0 ? 1.25f : position);
    }
    const std::string text = reportText(set, true);
    expectSameText(text, referenceDocument(set, true).dump(4));
    // Non-finite floats must appear as null. Checking that at least one "x" and one "y" null exist
    // shows the random data really contained such values.
    EXPECT_NE(text.find("\"x\": null"), std::string::npos);
    EXPECT_NE(text.find("\"y\": null"), std::string::npos);
}

TEST(ReportJson, HasTheExactLayoutOfTheLibrary) {
    SeriesSet set;
    set[0].addPoint(1.5f, 0.25f);
    set[0].addPoint(-2.0f, 5.0f);
    // A NaN value is written as null, and a negative zero position keeps its sign as -0.0.
    set[2].addPoint(std::numeric_limits<float>::quiet_NaN(), -0.0f);
    EXPECT_EQ(reportText(set, false),
              "{\n"
              "    \"data\": [\n"
              "        [\n"
              "            {\n"
              "                \"x\": 1.5,\n"
              "                \"y\": 0.25\n"
              "            },\n"
              "            {\n"
              "                \"x\": -2.0,\n"
              "                \"y\": 5.0\n"
              "            }\n"
              "        ],\n"
              "        null,\n"
              "        [\n"
              "            {\n"
              "                \"x\": null,\n"
              "                \"y\": -0.0\n"
              "            }\n"
              "        ]\n"
              "    ],\n"
              "    \"xSwither\": false\n"
              "}");
    // An empty set has no "data" key at all, not an empty array.
    EXPECT_EQ(reportText(SeriesSet{}, true), "{\n    \"xSwither\": true\n}");
}

TEST(ReportJson, ThreeSamplesGiveThirtyThreeArraysOfOnePoint) {
    const SeriesSet set = seriesOf(3);
    const json document = json::parse(reportText(set, false));
    // Only the keys "data" and "xSwither" exist.
    ASSERT_EQ(document.size(), 2u);
    // Series 0 to 32: every series has a point when three samples are recorded.
    ASSERT_EQ(document["data"].size(), 33u);
    for (const json& series : document["data"]) {
        ASSERT_EQ(series.size(), 1u);
        EXPECT_EQ(series[0]["y"], 5.0);  // the time of sample 1
    }
    EXPECT_EQ(document["data"][0][0]["x"], 1001.5);  // accelX of sample 1
    EXPECT_EQ(document["xSwither"], false);
}

// The file carries no offset, so a full ring is written oldest point first; every array is
// in the same order, so the k-th element of every array still belongs to one sample.
TEST(ReportJson, WritesAFullRingInTimeOrderWithTheArraysAligned) {
    // capacity + 3 samples give inner samples 1 to capacity + 1. The ring drops sample 1, so the
    // oldest point is sample 2 and the newest is sample samples - 2.
    const std::size_t samples = PlotSeries::capacity + 3;
    const DataSet d = makeRecording(samples);
    const json document = json::parse(reportText(fullRingSeries(d), false));
    const json& data = document["data"];
    ASSERT_EQ(data.size(), 33u);
    for (const json& series : data) {
        // Series 4 to 31 were emptied by fullRingSeries and are written as null.
        if (series.is_null()) continue;
        ASSERT_EQ(series.size(), static_cast<std::size_t>(PlotSeries::capacity));
        EXPECT_EQ(series.front()["y"], d.decodedSamples[2][Sample::time]);
        EXPECT_EQ(series.back()["y"], d.decodedSamples[samples - 2][Sample::time]);
    }
    // Series 3 takes its value from the temperature of the decoded sample.
    EXPECT_EQ(data[3].front()["x"], d.decodedSamples[2][Sample::temperature]);
    EXPECT_EQ(data[3].back()["x"], d.decodedSamples[samples - 2][Sample::temperature]);
    // The sound-level series (32) is kept at full length as well.
    EXPECT_EQ(data[32].size(), static_cast<std::size_t>(PlotSeries::capacity));
}

TEST(ReportJson, HeightModeChangesThePositionsAndTheAxisFlagOnly) {
    // Six samples give four inner points, samples 1 to 4.
    const json byTime = json::parse(reportText(seriesOf(6, false), false));
    const json byHeight = json::parse(reportText(seriesOf(6, true), true));
    EXPECT_EQ(byTime["xSwither"], false);
    EXPECT_EQ(byHeight["xSwither"], true);
    for (std::size_t s = 0; s < 33; ++s) {
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(byTime["data"][s][k]["x"], byHeight["data"][s][k]["x"]);
            // The recording's height is 100 plus a tenth of the sample number; point k is sample k
            // + 1, so point 0 sits at 100.1.
            EXPECT_EQ(byHeight["data"][s][k]["y"], 100.0f + static_cast<float>(k + 1) / 10.0f);
        }
    }
}

// Runs the export from a scratch folder, with the page opener and the generator's runner
// recorded instead of handed to the desktop.
struct ExportFixture : ::testing::Test {
    // Declared first, so the folder exists before dir is read from it and is removed only after
    // TearDown has left it.
    test::TempDir scratch;
    fs::path dir = scratch.path();
    // Captured when the fixture is built, before SetUp changes folder, so TearDown can go back.
    fs::path previous = fs::current_path();
    std::vector<std::string> calls;
    std::string reportSeenByGenerator;
    // The recorders take the place of the desktop opener and the process runner, so calls holds
    // the order in which export used them.
    ReportLaunchers launchers{
        [this](const std::string& url) { calls.push_back("open " + url); },
        [this](const std::string& commandLine) {
            calls.push_back("run " + commandLine);
            // Reads the file at the moment the generator would start, showing what the generator
            // would find, not what is there once export returns.
            reportSeenByGenerator = readFile("PDFexport.json");
        },
    };

    // Relative names such as "PDFexport.json" resolve inside the scratch folder from here on.
    void SetUp() override { fs::current_path(dir); }
    void TearDown() override { fs::current_path(previous); }
    std::size_t entries() const {
        // Counts everything in the folder, so a stray file left by the export shows up as an extra
        // entry.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
};

TEST_F(ExportFixture, OpensThePageWritesTheFileThenStartsTheGenerator) {
    const SeriesSet set = seriesOf(5);
    // A longer earlier file shows whether the new report replaces it entirely or leaves its tail
    // behind the shorter text.
    std::ofstream("PDFexport.json") << "an earlier, much longer report that must go entirely";
    exportReport(set, "PDFexport.json", false, launchers);
    // The page is opened first and the generator runs after the file is written.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "open " + reportPageUrl());
    EXPECT_EQ(calls[1], "run PDF_Generation.exe PDFexport.json");
    // The file is whole and in place before the generator is started.
    EXPECT_EQ(reportSeenByGenerator, referenceDocument(set, false).dump(4));
    // Only the report itself remains in the folder.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ExportFixture, ThePageIsTheReportServicesGraphPageOverTls) {
    const std::string url = reportPageUrl();
    // The page must be https. Only the scheme, a non-empty middle and the path are checked, not
    // the host.
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    EXPECT_GT(url.size(), std::string("https:///sork/graph").size());
    // "/sork/graph" is 11 characters long.
    EXPECT_EQ(url.substr(url.size() - 11), "/sork/graph");
}

TEST_F(ExportFixture, AReportThatCannotBeWrittenStartsNoGeneratorAndSaysWhy) {
    struct Case {
        const char* fileName;
        const char* reason;
    };
    // Opening a folder for writing fails, which gives the first case its reason.
    fs::create_directory("PDFexport.json");  // a folder stands where the file should go
    const Case cases[] = {
        {"PDFexport.json", "Is a directory"},
        {"missing/PDFexport.json", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        // The page opens in each case, so the record is cleared before each run.
        calls.clear();
        testing::internal::CaptureStderr();
        exportReport(seriesOf(4), c.fileName, false, launchers);
        const std::string err = testing::internal::GetCapturedStderr();
        // Only the page was opened; no generator was started for a file that could not be written.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], "open " + reportPageUrl());
        // The message names the file and ends with the system's reason text and a newline.
        EXPECT_EQ(err, std::string("Could not write the report file ") + c.fileName + ": " +
                           c.reason + "\n");
    }
    // The export left the folder standing in the file's place as it was.
    EXPECT_TRUE(fs::is_directory("PDFexport.json"));
    // The second case created no "missing" folder.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ExportFixture, AReportWriteThatFailsPartWaySaysTheSystemsReasonAndKeepsTheOldFile) {
    // This earlier report must survive the failed export unchanged.
    std::ofstream("PDFexport.json") << "the earlier report";
    testing::internal::CaptureStderr();
    {
        // The limit lasts for this block only, so the file can be read back below. Twenty samples
        // give a report of more than 1000 bytes, so the write fails part way.
        test::FileSizeLimit limit(1000);
        exportReport(seriesOf(20), "PDFexport.json", false, launchers);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Could not write the report file PDFexport.json: File too large\n");
    ASSERT_EQ(calls.size(), 1u) << "no generator for a report that is not there";
    // The failed write left no partial text in the file's place.
    EXPECT_EQ(readFile("PDFexport.json"), "the earlier report");
    EXPECT_EQ(entries(), 1u);
}

// The real page opener and generator runner, with the desktop's URL handler and the generator
// replaced by scripts found first on PATH.
TEST_F(ExportFixture, TheRealLaunchersOpenThePageAndRunTheGeneratorInTheBackground) {
    // The scripts go in a folder placed ahead of the existing PATH, so they are found before any
    // real program of the same name.
    const fs::path bin = dir / "bin";
    fs::create_directory(bin);
    const auto script = [&](const char* name, const std::string& body) {
        std::ofstream(bin / name) << "#!/bin/sh\n" << body;
        // owner_all includes execute permission, which the shell needs to run the script.
        fs::permissions(bin / name, fs::perms::owner_all);
    };
    // The arguments are written to a .part file that is then renamed, so the poll below never sees
    // a half-written result.
    script("xdg-open", "printf '%s\\n' \"$@\" > '" + (dir / "opened.part").string() + "'\nmv '" +
                           (dir / "opened.part").string() + "' '" + (dir / "opened").string() +
                           "'\n");
    // These names are relative, so the generator's output lands in the folder it is started in,
    // here the scratch folder, as its working folder. The report file given as $1 is appended
    // after the argument lines.
    script("PDF_Generation.exe",
           "printf '%s\\n' \"$@\" > generated.part\ncat \"$1\" >> "
           "generated.part\nmv generated.part generated\n");
    // getenv returns null when PATH is unset, and constructing a string from null is undefined.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    const SeriesSet set = seriesOf(4, true);
    // With no launchers given, export uses the real ones.
    exportReport(set, "PDFexport.json", true);

    // The launchers run in the background and export may return before the scripts have run, so
    // the test waits up to 20 seconds for both results.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!fs::exists(dir / "opened") || !fs::exists(dir / "generated")) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    // printf puts one argument per line, so the opener got exactly one argument, the URL.
    EXPECT_EQ(readFile(dir / "opened"), reportPageUrl() + "\n");
    // The generator got the file name as its only argument and found the whole report in the file.
    EXPECT_EQ(readFile(dir / "generated"),
              "PDFexport.json\n" + referenceDocument(set, true).dump(4));
}

}  // namespace
}  // namespace trelvo
