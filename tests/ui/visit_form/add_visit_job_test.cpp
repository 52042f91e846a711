// SPDX-License-Identifier: GPL-3.0-or-later
// A visit added on a thread of its own, into a real SQLite archive, from recordings of our
// own making.
#include "ui/visit_form/add_visit_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive.h"
#include "sample_recordings/recording.h"
#include "support/temp_dir.h"

namespace trelvo::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tests AddVisitJob, which adds a visit folder to an archive on a thread of its own. The fixture
// makes a temporary directory and a SQLite archive location, then writes visit folders holding a
// lift.toml card and generated recordings. finish polls the job as the window's frames would until
// it gives a result: an empty string means the visit was added, other text is the refusal. Results
// are checked by opening the archive again through archive::Archive, and several tests reuse one
// job for a second start.
struct AddVisitJobTest : ::testing::Test {
    test::TempDir dir;
    // Declared after dir, so it is initialized after dir and can use dir.path().
    archive::Location location{archive::Location::Kind::sqlite,
                               (dir.path() / "archive.sqlite").string()};

    // A visit's folder of lift 12-3456 on `date` with recordings of the seeds given, and
    // `extra` lines at the end of the card.
    fs::path visit(const std::string& name, const std::string& date, const std::vector<int>& seeds,
                   const std::string& extra = "") const {
        const fs::path folder = dir.path() / name;
        fs::create_directories(folder);
        std::ofstream(folder / "lift.toml")
            << "[lift]\nid = \"12-3456\"\nrated_speed = 1.6\n\n[visit]\ndate = " << date << "\n"
            << extra;
        for (const int seed : seeds) {
            std::string error;
            EXPECT_TRUE(
                samples::writeRecording((folder / ("REC" + std::to_string(seed) + ".DAT")).string(),
                                        static_cast<std::uint64_t>(seed), 0, error))
                << error;
        }
        return folder;
    }

    // Waits for the job to end, as the window's frames would, noting its progress at each.
    std::string finish(AddVisitJob& job, std::vector<float>* progress = nullptr) const {
        const auto deadline = std::chrono::steady_clock::now() + 120s;
        std::optional<std::string> result;
        // takeResult is empty until the job ends and is polled every 2 ms; a 120 s deadline turns
        // a job that never ends into a test failure.
        while (!(result = job.takeResult())) {
            // Progress is recorded only while the job reports that it is running.
            if (progress != nullptr && job.running()) progress->push_back(job.progress());
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the job did not end";
                return "(timed out)";
            }
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_FALSE(job.running());
        EXPECT_EQ(job.takeResult(), std::nullopt) << "a result is given once";
        return *result;
    }

    // Opens a new Archive on each call, so the result shows what the job committed.
    std::vector<archive::LiftRow> lifts() const {
        archive::Archive archive(location);
        return archive.lifts();
    }
};

TEST_F(AddVisitJobTest, AddsTheVisitOffTheCallersThread) {
    const fs::path folder = visit("v1", "2026-12-10", {1, 2, 3});
    AddVisitJob job;
    EXPECT_EQ(job.takeResult(), std::nullopt) << "no job, no result";
    job.start(location, folder, 2);
    // start returns while the work continues, so the job is still running and has no result yet.
    EXPECT_TRUE(job.running());
    EXPECT_EQ(job.takeResult(), std::nullopt) << "no result while it runs";
    std::vector<float> progress;
    EXPECT_EQ(finish(job, &progress), "");
    // Every progress reading seen must lie in 0..1 and never go down.
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_GE(progress[i], 0.0f);
        EXPECT_LE(progress[i], 1.0f);
        if (i > 0) {
            EXPECT_GE(progress[i], progress[i - 1]);
        }
    }

    archive::Archive archive(location);
    const std::vector<archive::VisitRow> visits = archive.visits("12-3456");
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].recordings, 3);
    EXPECT_GT(visits[0].rides, 0);
}

TEST_F(AddVisitJobTest, ACardWithAMistypedKeyAddsNothingAndSaysWhere) {
    const fs::path folder = visit("v1", "2026-12-10", {1}, "enginer = \"Петров\"\n");
    AddVisitJob job;
    job.start(location, folder, 1);
    const std::string refusal = finish(job);
    // rfind with position 0 checks that the refusal begins with the card's path, line number and
    // key.
    EXPECT_EQ(refusal.rfind((folder / "lift.toml").string() + ":7: unknown key 'enginer'", 0), 0u)
        << refusal;
    EXPECT_TRUE(lifts().empty());
}

TEST_F(AddVisitJobTest, ADuplicateVisitIsRefusedAndTheFirstKept) {
    const fs::path first = visit("v1", "2026-12-10", {1});
    // Same lift and same date, from another folder: the archive must refuse this as a duplicate,
    // and the stored recording must still come from the first folder.
    const fs::path again = visit("v2", "2026-12-10", {2});
    AddVisitJob job;
    job.start(location, first, 1);
    ASSERT_EQ(finish(job), "");
    job.start(location, again, 1);
    const std::string refusal = finish(job);
    EXPECT_NE(refusal.find("12-3456"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("2026-12-10"), std::string::npos) << refusal;

    archive::Archive archive(location);
    const std::vector<archive::StoredRecording> kept =
        archive.recordings("12-3456", std::chrono::year{2026} / 12 / 10);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].path, (first / "REC1.DAT").string());
}

TEST_F(AddVisitJobTest, AnUnreadableRecordingOrArchiveAddsNothing) {
    const fs::path folder = visit("v1", "2026-12-10", {1});
    // A recording too large to be read (a sparse file: it takes no room on the disk).
    std::ofstream(folder / "REC9.DAT").close();
    // 2^31 bytes, which the job must refuse to read, naming the file.
    fs::resize_file(folder / "REC9.DAT", std::uintmax_t{1} << 31);
    AddVisitJob job;
    job.start(location, folder, 1);
    const std::string refusal = finish(job);
    EXPECT_NE(refusal.find("REC9.DAT"), std::string::npos) << refusal;
    EXPECT_TRUE(lifts().empty());

    fs::remove(folder / "REC9.DAT");
    std::ofstream(dir.path() / "not-an-archive.sqlite") << "a text file\n";
    // With the large file removed, the archive path now points at a text file, and the refusal
    // must name it.
    job.start({archive::Location::Kind::sqlite, (dir.path() / "not-an-archive.sqlite").string()},
              folder, 1);
    EXPECT_NE(finish(job).find("not-an-archive.sqlite"), std::string::npos);
}

TEST_F(AddVisitJobTest, EndingWhileItRunsWaitsForAWholeVisit) {
    const fs::path folder = visit("v1", "2026-12-10", {1, 2, 3, 4});
    {
        AddVisitJob job;
        job.start(location, folder, 1);
    }
    const std::vector<archive::LiftRow> added = lifts();
    ASSERT_EQ(added.size(), 1u);
    archive::Archive archive(location);
    EXPECT_EQ(archive.visits("12-3456").at(0).recordings, 4);
}

}  // namespace
}  // namespace trelvo::ui
