// SPDX-License-Identifier: GPL-3.0-or-later
#include "sample_recordings/recording.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "device/decode.h"
#include "device/motion.h"

#include "support/files.h"
#include "support/temp_dir.h"

using trelvo::test::readFile;

namespace trelvo::samples {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder. `dir` is set from `scratch` during construction, which
// works only because `scratch` is declared first; members are built in declaration order.
struct SampleRecordings : ::testing::Test {
    test::TempDir scratch;
    fs::path dir = scratch.path();
};

TEST_F(SampleRecordings, ARideRestsGoesUpStopsComesBackAndRestsAgain) {
    for (const std::uint64_t seed : {1u, 2u, 9u}) {
        // The plan is one state per sample, so its size is the sample count of a default-length
        // recording.
        const std::vector<CabState> ride = planRecording(seed);
        ASSERT_GT(ride.size(), 1000u);
        const double start = ride.front().height;
        // max_element returns the first of equal maxima, so `top` is the first sample at the
        // greatest height. The up/down split below treats every sample up to and including it as
        // the upward part.
        const auto top = std::max_element(ride.begin(), ride.end(),
                                          [](auto& a, auto& b) { return a.height < b.height; });
        EXPECT_GE(top->height - start, 9.0 - 1e-6) << seed;  // three floors or more
        EXPECT_NEAR(ride.back().height, start, 1e-3) << seed;
        EXPECT_EQ(ride.front().speed, 0.0);
        EXPECT_EQ(ride.back().speed, 0.0);
        // Because `top` is the earliest highest sample, its speed being zero means the cab has
        // already braked to a stop when it first reaches the top floor.
        EXPECT_EQ(top->speed, 0.0) << "the cab stands at the top floor";

        double topSpeed = 0;
        std::size_t cruising = 0;  // samples at the top speed, up or down
        for (std::size_t i = 0; i < ride.size(); ++i) {
            const CabState& s = ride[i];
            // Times start at zero with a fixed step, so sample i lies exactly i steps in; the
            // tolerance only absorbs floating rounding.
            EXPECT_NEAR(s.time, i * sampleInterval, 1e-9);
            EXPECT_LE(std::abs(s.acceleration), 1.0 + 1e-9);
            EXPECT_LE(std::abs(s.speed), 2.0 + 1e-6);
            // Up before the top, down after it.
            EXPECT_GE(s.speed * (&s <= &*top ? 1 : -1), -1e-9) << i;
            if (i > 0) {
                // Jerk-limited: the acceleration changes by at most 1.5 m/s³.
                EXPECT_LE(std::abs(s.acceleration - ride[i - 1].acceleration),
                          1.5 * sampleInterval + 1e-9)
                    << i;
                // Each height step must agree with speed × step to within 0.2 mm, which ties the
                // plan's heights to its own speeds.
                EXPECT_NEAR(s.height - ride[i - 1].height, s.speed * sampleInterval, 2e-4) << i;
            }
            topSpeed = std::max(topSpeed, std::abs(s.speed));
        }
        // This second pass is needed because the peak speed is known only after the first pass.
        // Samples within 1e-6 of that peak count as cruising.
        for (const CabState& s : ride) cruising += std::abs(s.speed) > topSpeed - 1e-6;
        // At 10 ms a sample, more than 100 samples at the peak means more than a second of steady
        // travel.
        EXPECT_GT(cruising, 100u) << "a steady speed for more than a second, seed " << seed;
        EXPECT_GE(topSpeed, 0.9);
    }
}

TEST_F(SampleRecordings, DecodingARecordingGivesBackTheRide) {
    for (const std::uint64_t seed : {1u, 4u}) {
        const fs::path file = dir / "LIFT.DAT";
        std::string error;
        // With a count of 0 the file holds one record per state of planRecording(seed); the size
        // check below and the 68-bytes-per-state check in a later test both rely on this.
        ASSERT_TRUE(writeRecording(file.string(), seed, 0, error)) << error;
        const std::vector<CabState> ride = planRecording(seed);
        const std::vector<Sample> decoded = decodeFile(file.string());
        ASSERT_EQ(decoded.size(), ride.size());
        // The computed speed exists only after computeMotion has run over the decoded samples. The
        // loop reads it from `motion`, not from `decoded`.
        const std::vector<Sample> motion = computeMotion(decoded);

        // The signed acceleration error is summed so that a bias shows up in its average. The
        // sound sums and their counts give the mean level at rest and the mean level while
        // cruising.
        double accelError = 0, quietSound = 0, loudSound = 0;
        int quiet = 0, loud = 0;
        double topSpeed = 0, topComputed = 0;
        for (std::size_t i = 0; i < ride.size(); ++i) {
            const Sample& d = decoded[i];
            const CabState& s = ride[i];
            EXPECT_NEAR(d[Sample::time], 10.0 * i, 1e-6 * i + 1e-6) << i;  // 10 ms apart
            // Height and station speed may be off by up to half a tenth. A tenth of a metre is the
            // step of the stored height (whole metres, then tenths, as the unwired test shows);
            // the 1e-4 absorbs rounding.
            EXPECT_NEAR(d[Sample::height], s.height, 0.05 + 1e-4) << i;
            EXPECT_NEAR(d[Sample::stationSpeed], std::abs(s.speed), 0.05 + 1e-4) << i;
            // Gravity and the cab's acceleration on Z, vibrations elsewhere.
            EXPECT_NEAR(d[Sample::accelZ], 9.8 + s.acceleration, 0.35) << i;
            // Errors are added with their sign, so noise that scatters both ways cancels out in
            // the average checked after the loop.
            accelError += d[Sample::accelZ] - 9.8 - s.acceleration;
            EXPECT_LT(std::abs(d[Sample::accelX]), 0.35) << i;
            EXPECT_LT(std::abs(d[Sample::accelY]), 0.35) << i;
            for (const int f : {Sample::angularRateX, Sample::angularRateZ, Sample::angularRateY}) {
                EXPECT_LT(std::abs(d[f]), 3.0) << i;
            }
            for (const int f : {Sample::tiltX, Sample::tiltZ, Sample::tiltY}) {
                EXPECT_LT(std::abs(d[f]), 1.0) << i;
            }
            EXPECT_GT(d[Sample::temperature], 15.0);
            EXPECT_LT(d[Sample::temperature], 30.0);
            EXPECT_GT(d[Sample::sound], 0.0);
            // Only samples at full rest count as quiet, and only those above 0.9 m/s count as
            // loud. Samples that are accelerating or slow fall into neither average.
            if (s.speed == 0 && s.acceleration == 0) {
                quietSound += d[Sample::sound];
                ++quiet;
            } else if (std::abs(s.speed) > 0.9) {
                loudSound += d[Sample::sound];
                ++loud;
            }
            // The speed computed from the accelerations follows the ride (the recorder's
            // computation counts downwards as positive).
            EXPECT_NEAR(motion[i][Sample::computedSpeed], -s.speed, 0.25) << i;
            topSpeed = std::max(topSpeed, std::abs(s.speed));
            // The explicit double makes both arguments of max one type, whatever type the sample's
            // field holds.
            topComputed = std::max<double>(topComputed, std::abs(motion[i][Sample::computedSpeed]));
        }
        EXPECT_NEAR(accelError / ride.size(), 0.0, 0.005) << "the noise has no bias";
        EXPECT_GT(loudSound / loud, 1.5 * quietSound / quiet) << "louder while moving";
        // The computed peak must be within 5% of the plan's peak; for example, a 1.0 m/s peak
        // allows 0.95 to 1.05.
        EXPECT_NEAR(topComputed, topSpeed, 0.05 * topSpeed);
    }
}

TEST_F(SampleRecordings, TheSameSeedGivesTheSameFile) {
    std::string error;
    ASSERT_TRUE(writeRecording((dir / "a.DAT").string(), 5, 0, error)) << error;
    ASSERT_TRUE(writeRecording((dir / "b.DAT").string(), 5, 0, error)) << error;
    ASSERT_TRUE(writeRecording((dir / "c.DAT").string(), 6, 0, error)) << error;
    EXPECT_EQ(readFile(dir / "a.DAT"), readFile(dir / "b.DAT"));
    EXPECT_NE(readFile(dir / "a.DAT"), readFile(dir / "c.DAT"));
    // Each recorded state takes 68 bytes, so the file size is 68 times the number of states in the
    // plan.
    EXPECT_EQ(readFile(dir / "a.DAT").size(), 68 * planRecording(5).size());
}

TEST_F(SampleRecordings, ALongRecordingHasExactlyTheSamplesAskedFor) {
    const std::vector<CabState> longRide = planRecording(3, 50000);
    ASSERT_EQ(longRide.size(), 50000u);
    int departures = 0;
    for (std::size_t i = 1; i < longRide.size(); ++i) {
        // A departure is a step from standing still to moving up, so each round trip counts once.
        departures += longRide[i - 1].speed == 0 && longRide[i].speed > 0;
    }
    EXPECT_GE(departures, 5) << "many round trips";
    EXPECT_EQ(longRide.back().speed, 0.0);
    // Fewer samples than one round trip: the trip cut short.
    const std::vector<CabState> cut = planRecording(3, 100);
    ASSERT_EQ(cut.size(), 100u);
    // The cut plan keeps the long plan's timing, so the first 100 samples of both start the same
    // trip.
    EXPECT_EQ(cut[99].time, longRide[99].time);
}

// Stops at chosen heights; and the same recording without the station, and with the height
// still too: the same bytes but for the station speed (byte 36) and the height (37, 38).
TEST_F(SampleRecordings, StopsAtChosenHeightsAndTheRecorderUnwired) {
    // The first height is where the cab starts (checked below); the other three are the stops it
    // rides to, in order.
    const std::vector<double> heights{3.0, 12.0, 12.4, 0.0};
    const std::vector<CabState> plan = planStops(6, heights);
    std::vector<double> rests;  // the height of each stay
    for (std::size_t i = 1; i < plan.size(); ++i) {
        // A stay is counted at the first sample of full rest after a moving sample. The initial
        // rest therefore never counts, and the three stays match heights[1] to heights[3].
        if (plan[i].speed == 0.0 && plan[i].acceleration == 0.0 && plan[i - 1].speed != 0.0) {
            rests.push_back(plan[i].height);
        }
    }
    ASSERT_EQ(rests.size(), 3u);
    for (std::size_t k = 0; k < rests.size(); ++k) EXPECT_NEAR(rests[k], heights[k + 1], 1e-3);
    EXPECT_EQ(plan.front().height, 3.0);
    // A third argument fixes the plan's length at exactly that many samples.
    EXPECT_EQ(planStops(6, heights, 500).size(), 500u);

    const std::vector<Record> wired = recordStates(plan, 6);
    // The flag pairs, as this test checks: {false, true} zeroes byte 36 and keeps bytes 37 and 38,
    // while {false, false} also holds the height at the starting 3.0 m.
    const std::vector<Record> noStation = recordStates(plan, 6, 1.0, {false, true});
    const std::vector<Record> still = recordStates(plan, 6, 1.0, {false, false});
    bool moved = false;
    for (std::size_t i = 0; i < wired.size(); ++i) {
        for (std::size_t b = 0; b < wired[i].size(); ++b) {
            // Every byte outside 36 to 38 must match. The three recordings share the seed, so they
            // carry the same noise and vibration.
            if (b < 36 || b > 38) {
                ASSERT_EQ(noStation[i][b], wired[i][b]) << i << ":" << b;
                ASSERT_EQ(still[i][b], wired[i][b]) << i << ":" << b;
            }
        }
        // `moved` makes sure the wired recording has a nonzero station speed somewhere; without
        // it, the zero checks on byte 36 could pass trivially.
        moved = moved || wired[i][36] != 0;
        EXPECT_EQ(noStation[i][36], 0) << i;
        EXPECT_EQ(noStation[i][37], wired[i][37]) << i;
        EXPECT_EQ(noStation[i][38], wired[i][38]) << i;
        EXPECT_EQ(still[i][36], 0) << i;
        EXPECT_EQ(still[i][37], 3) << i;  // 3.0 m: whole metres, then tenths
        EXPECT_EQ(still[i][38], 0) << i;
    }
    EXPECT_TRUE(moved);
}

TEST_F(SampleRecordings, TheProgramWritesWhatTheBuildPutInSamples) {
    const std::string program = std::string(TRELVO_BIN_DIR) + "/trelvo-make-samples";
    const fs::path file = dir / "LIFT0002.DAT";
    // The path is single-quoted for the shell, and system returns a wait status, which WEXITSTATUS
    // turns into the program's exit code.
    const int status = std::system((program + " --seed 2 '" + file.string() + "'").c_str());
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const fs::path built = fs::path(TRELVO_BIN_DIR).parent_path() / "samples" / "LIFT0002.DAT";
    EXPECT_EQ(readFile(file), readFile(built));
    // The build's LIFT0003.DAT must be a 50000-sample recording of 68-byte records.
    EXPECT_EQ(fs::file_size(fs::path(TRELVO_BIN_DIR).parent_path() / "samples" / "LIFT0003.DAT"),
              68u * 50000u);

    // The options of the unwired recorder and of the stops write what the library writes.
    const fs::path unwired = dir / "UNWIRED.DAT";
    ASSERT_EQ(WEXITSTATUS(std::system((program +
                                       " --seed 6 --stops 3,12,12.4,0 --no-station "
                                       "--still-height '" +
                                       unwired.string() + "'")
                                          .c_str())),
              0);
    const fs::path expected = dir / "EXPECTED.DAT";
    std::string error;
    // The library call uses the same seed, the default length (0), lateral factor 1.0, the still
    // flags {false, false} and the same stops. This shows how --no-station --still-height and
    // --stops map onto the library's arguments.
    ASSERT_TRUE(writeRecording(expected.string(), 6, 0, error, 1.0, {false, false},
                               {3.0, 12.0, 12.4, 0.0}));
    EXPECT_EQ(readFile(unwired), readFile(expected));

    // Each malformed command line (missing or non-numeric seed, unknown option, two files, an
    // empty, negative or out-of-range stop) must exit with status 2. Its message is discarded.
    for (const char* args :
         {"", " --seed", " --seed x a.DAT", " --fast a.DAT", " a.DAT b.DAT", " --stops a.DAT",
          " --stops 3,,4 a.DAT", " --stops 3,-1 a.DAT", " --stops 300 a.DAT"}) {
        const int refused = std::system((program + args + " 2>/dev/null").c_str());
        EXPECT_EQ(WEXITSTATUS(refused), 2) << args;
    }
}

}  // namespace
}  // namespace trelvo::samples
