// SPDX-License-Identifier: GPL-3.0-or-later
#include "acceptance/requirements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace trelvo::acceptance {
namespace {

// Parses text that is expected to be valid. A refusal fails the test and prints its error, but the
// test goes on with empty Requirements. The default path names the file the name falls back to.
Requirements parsed(const std::string& text, const std::string& path = "lift.toml") {
    LoadedRequirements loaded = parseRequirements(text, path);
    EXPECT_TRUE(loaded.requirements) << loaded.error;
    EXPECT_EQ(loaded.error, "");
    return loaded.requirements.value_or(Requirements{});
}

// The limits come out in the order of the figure table (v_max, jerk_max, x_pp_max, sound_eq), not
// in the file's order. A figure named under both [maximum] and [minimum] becomes one limit holding
// both bounds.
TEST(Requirements, ReadTheNameAndTheLimitsInTheOrderOfTheFigures) {
    const Requirements r = parsed(R"(
name = "Лифт 1,6 м/с, договор 12"   # a comment
[maximum]
x_pp_max = 15.0
jerk_max = 2
v_max = 1.7
[minimum]
v_max = 1.5
sound_eq = -3
)");
    EXPECT_EQ(r.name, "Лифт 1,6 м/с, договор 12");
    // Five entries give four limits, because v_max appears in both tables.
    ASSERT_EQ(r.limits.size(), 4u);
    EXPECT_STREQ(r.limits[0].figure->name, "v_max");
    EXPECT_EQ(r.limits[0].minimum, 1.5);
    EXPECT_EQ(r.limits[0].maximum, 1.7);
    EXPECT_STREQ(r.limits[1].figure->name, "jerk_max");
    EXPECT_EQ(r.limits[1].maximum, 2.0);  // an integer is a number too
    EXPECT_FALSE(r.limits[1].minimum);
    EXPECT_STREQ(r.limits[2].figure->name, "x_pp_max");
    EXPECT_STREQ(r.limits[3].figure->name, "sound_eq");
    EXPECT_EQ(r.limits[3].minimum, -3.0);  // a sound level may be below 0, and its limit too
    // findLimit returns a pointer into r.limits, or null for a figure the file does not limit,
    // such as v95 here.
    EXPECT_EQ(findLimit(r, *analysis::findRideFigure("jerk_max")), &r.limits[1]);
    EXPECT_EQ(findLimit(r, *analysis::findRideFigure("v95")), nullptr);

    // Without a name, the file's name stands in; dotted keys are the same tables.
    const Requirements unnamed = parsed("maximum.z_pp_max = 20\n", "/srv/limits/lift 3.toml");
    // The fallback name is the last part of the path, with its space and its extension kept:
    // "/srv/limits/lift 3.toml" gives "lift 3.toml".
    EXPECT_EQ(unnamed.name, "lift 3.toml");
    ASSERT_EQ(unnamed.limits.size(), 1u);
    EXPECT_EQ(unnamed.limits[0].maximum, 20.0);
    // The escaped line end inside the quoted name comes out as a space: "Лифт\nдва" gives "Лифт
    // два".
    EXPECT_EQ(parsed("name = \"Лифт\\nдва\"\n[maximum]\nv_max = 1\n").name, "Лифт два");
}

// Every refusal names the file and the line of the fault, the first fault when there are
// several, and line 1 when the fault is the file's as a whole.
TEST(Requirements, AreRefusedWithTheFileAndTheLineOfTheFault) {
    struct Case {
        const char* text;
        const char* error;  // what the reason starts with, after "bad.toml:"
    };
    const Case cases[] = {
        {"name = \"x\"\n[maximum]\nv_max = = 1\n", "3: Error while parsing"},
        {"[maximum]\nv_max = 1\n[maximum]\n", "3: Error while parsing"},  // twice
        {"[maximum]\nv_max = 1\n\n[limits]\nv95 = 1\n", "4: unknown table [limits]"},
        {"[maximum]\nv_max = 1\n[maximum.window]\nsize = 2\n",
         "3: unknown figure 'window' in [maximum]"},
        {"speed = 1\n[maximum]\nv_max = 1\n", "1: unknown key 'speed'"},
        {"name = 12\n[maximum]\nv_max = 1\n", "1: 'name' is not a string"},
        {"maximum = 1.5\n", "1: 'maximum' is not a table"},
        {"[maximum]\nv_max = 1\nvmax = 1\n",
         "3: unknown figure 'vmax' in [maximum] (the "
         "figures are v_max, v95, "},
        {"[minimum]\n\nduration_s = 5\n", "3: 'duration_s' in [minimum] cannot be limited"},
        {"[minimum]\ndirection = 1\n", "2: 'direction' in [minimum] cannot be limited"},
        {"[maximum]\nv_max = \"1.6\"\n", "2: 'v_max' in [maximum] is not a number"},
        {"[maximum]\nv_max = true\n", "2: 'v_max' in [maximum] is not a number"},
        {"[maximum]\nv_max = [1, 2]\n", "2: 'v_max' in [maximum] is not a number"},
        {"[maximum]\nv_max = nan\n", "2: 'v_max' in [maximum] is not a finite number"},
        {"[minimum]\nsound_max = -inf\n", "2: 'sound_max' in [minimum] is not a finite number"},
        {"[maximum]\nv_max = 1e400\n", "2: Error while parsing floating-point"},
        {"[maximum]\nx_pp_max = -0.5\n",
         "2: 'x_pp_max' in [maximum] is negative, which the "
         "figure never is"},
        {"[maximum]\nv95 = 1.5\nx_a95 = 1\n[minimum]\nv95 = 1.52\n",
         "5: the minimum of 'v95', 1.52, is above its maximum, 1.5"},
        {"[minimum]\nv95 = 1.52\n\n[maximum]\nv95 = 1.5\n",
         "5: the minimum of 'v95', 1.52, is above its maximum, 1.5"},
        {"", "1: no limit: give at least one figure under [maximum] or [minimum]"},
        {"name = \"x\"\n\n[maximum]\n[minimum]\n", "1: no limit"},
        // A line end in a quoted key, or where the parser stopped, stays out of the reason.
        {"[maximum]\nv_max = n\n", "2: Error while parsing"},
        {"[maximum]\n\"v\\nmax\" = 1\n", "2: unknown figure 'v max' in [maximum]"},
        // Two faults: the first in the file's order is named.
        {"[minimum]\nz_a95 = -1\n[maximum]\nv_max = \"x\"\n", "2: 'z_a95' in [minimum]"},
    };
    for (const Case& c : cases) {
        const LoadedRequirements loaded = parseRequirements(c.text, "bad.toml");
        EXPECT_FALSE(loaded.requirements) << c.text;
        // rfind(prefix, 0) == 0 checks that the reason starts with "bad.toml:", then the line,
        // then the message; whatever follows, such as the list of figures, is not compared.
        EXPECT_EQ(loaded.error.rfind(std::string("bad.toml:") + c.error, 0), 0u)
            << c.text << "\n gives: " << loaded.error;
        // A reason is always a single line, even when the fault involves a quoted line end.
        EXPECT_EQ(loaded.error.find('\n'), std::string::npos) << loaded.error;
    }
}

TEST(Requirements, AFileIsReadOrTheReasonItCannotBeIsGiven) {
    test::TempDir dir;
    const std::filesystem::path good = dir.path() / "lift.toml";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(good) << "[maximum]\njerk_max = 1.5\n";
    const LoadedRequirements loaded = loadRequirements(good.string());
    ASSERT_TRUE(loaded.requirements) << loaded.error;
    EXPECT_EQ(loaded.requirements->name, "lift.toml");

    const std::string missing = (dir.path() / "missing.toml").string();
    EXPECT_EQ(loadRequirements(missing).error,
              missing + ":1: cannot read: No such file or directory");
    EXPECT_EQ(loadRequirements(dir.path().string()).error,
              dir.path().string() + ":1: cannot read: it is a folder");
    const std::filesystem::path bad = dir.path() / "bad.toml";
    std::ofstream(bad) << "[maximum]\n\njerk_max = -1\n";
    EXPECT_EQ(loadRequirements(bad.string()).error,
              bad.string() + ":3: 'jerk_max' in [maximum] is negative, which the figure never is");
}

// --- Verdicts ---

TEST(Verdicts, OfARideFollowTheLimits) {
    // The limits are v_max from 1.0 to 1.2, v95 at least 1.52, and x_pp_max at most 15.
    const Requirements r = parsed(R"(
[maximum]
x_pp_max = 15
v_max = 1.2
[minimum]
v_max = 1.0
v95 = 1.52
)");
    struct Case {
        const char* what;
        std::optional<double> vMax, v95, xPpMax;
        Verdict verdict;
        const char* failed;
    };
    // Limits are inclusive: a value equal to a limit passes, while 15.000001 fails. A ride is
    // noData when a limited figure is empty and none is outside. A figure outside its limit makes
    // the ride fail even when another is empty. Failed names are listed in column order.
    const Case cases[] = {
        {"inside", 1.1, 1.6, 10.0, Verdict::pass, ""},
        {"at every limit", 1.2, 1.52, 15.0, Verdict::pass, ""},
        {"at the minimum", 1.0, 1.52, 0.0, Verdict::pass, ""},
        {"just over a maximum", 1.1, 1.6, 15.000001, Verdict::fail, "x_pp_max"},
        {"just under a minimum", 1.1, 1.5199999, 10.0, Verdict::fail, "v95"},
        {"under the minimum of a figure with both", 0.99, 1.6, 10.0, Verdict::fail, "v_max"},
        {"over the maximum of a figure with both", 1.21, 1.6, 10.0, Verdict::fail, "v_max"},
        {"several, in column order", 1.3, 1.0, 16.0, Verdict::fail, "v_max;v95;x_pp_max"},
        {"a limited figure empty", 1.1, std::nullopt, 10.0, Verdict::noData, ""},
        {"empty and another outside", 1.1, std::nullopt, 15.5, Verdict::fail, "x_pp_max"},
    };
    for (const Case& c : cases) {
        analysis::Ride ride;
        ride.vMax = c.vMax;
        ride.v95 = c.v95;
        ride.xPpMax = c.xPpMax;
        // An unlimited figure, empty or not, changes nothing.
        ride.jerkMax = 100.0;
        // jerkMax is set far above anything, to show that a figure the file does not limit never
        // affects the verdict.
        const RideVerdict v = judgeRide(r, ride);
        EXPECT_EQ(v.verdict, c.verdict) << c.what;
        // failedNames joins the failed figures' names with ';', and gives "" when none failed.
        EXPECT_EQ(failedNames(v), c.failed) << c.what;
    }
    EXPECT_STREQ(verdictName(Verdict::noData), "no_data");
    EXPECT_STREQ(verdictWords(Verdict::fail), "не соответствует");
}

TEST(Verdicts, ReadBackFromTheirWords) {
    for (const Verdict verdict : {Verdict::pass, Verdict::fail, Verdict::noData}) {
        // Each verdict name reads back as the same verdict, with no failed figures.
        const std::optional<RideVerdict> read = parseRideVerdict(verdictName(verdict), "");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->verdict, verdict);
        EXPECT_TRUE(read->failed.empty());
    }
    RideVerdict failing{Verdict::fail,
                        {analysis::findRideFigure("v_max"), analysis::findRideFigure("x_pp_max")}};
    const std::optional<RideVerdict> read = parseRideVerdict("fail", failedNames(failing));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->failed, failing.failed);
    // A figure this program does not know is left out; other words are none.
    EXPECT_EQ(parseRideVerdict("fail", "v_max;warp;x_pp_max")->failed, failing.failed);
    EXPECT_EQ(parseRideVerdict("", ""), std::nullopt);
    EXPECT_EQ(parseRideVerdict("passed", ""), std::nullopt);
}

TEST(Verdicts, ARecordingMeetsTheRequirementsWithRidesUpAndDownThatAllPass) {
    const Requirements r = parsed("name = \"Договор 12\"\n[maximum]\nv_max = 1.2\n");
    // Builds an analysis from (direction, v_max) pairs, numbering the rides from 1. With no rides,
    // the analysis gives stationSpeedZero as the reason there are none.
    const auto recording = [](std::vector<std::pair<int, double>> rides) {
        analysis::RideAnalysis a;
        a.noRides = rides.empty() ? analysis::NoRides::stationSpeedZero : analysis::NoRides::none;
        for (const auto& [direction, vMax] : rides) {
            analysis::Ride ride;
            ride.number = static_cast<int>(a.rides.size()) + 1;
            ride.direction = direction;
            ride.vMax = vMax;
            a.rides.push_back(ride);
        }
        return a;
    };
    struct Case {
        const char* what;
        analysis::RideAnalysis rides;
        bool meets;
        const char* count;
    };
    // A recording meets the requirements only when every ride passes and there are rides both up
    // and down. So "up only" fails with 2 of 2 passing, and "no rides" fails with 0 of 0.
    const Case cases[] = {
        {"up and down, all pass", recording({{1, 1.1}, {-1, 1.2}, {1, 1.0}}), true,
         "Требования «Договор 12»: соответствуют 3 из 3; вверх и вниз: есть"},
        {"one fails", recording({{1, 1.1}, {-1, 1.3}}), false,
         "Требования «Договор 12»: соответствуют 1 из 2; вверх и вниз: есть"},
        {"up only", recording({{1, 1.1}, {1, 1.1}}), false,
         "Требования «Договор 12»: соответствуют 2 из 2; вверх и вниз: нет"},
        {"no rides", recording({}), false,
         "Требования «Договор 12»: соответствуют 0 из 0; вверх и вниз: нет"},
    };
    for (const Case& c : cases) {
        const RecordingVerdict v = judgeRecording(r, c.rides);
        EXPECT_EQ(v.meets, c.meets) << c.what;
        // judgeRecording gives one verdict per ride.
        EXPECT_EQ(v.rides.size(), c.rides.rides.size()) << c.what;
        EXPECT_EQ(verdictCountText(r, v), c.count) << c.what;
    }
}

}  // namespace
}  // namespace trelvo::acceptance
