// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "device/device_fixture.h"
#include "sample_recordings/recording.h"
#include "support/gui_harness.h"
#include "support/thread_count.h"
#include "ui/graph_panels/graph_panel.h"

namespace trelvo {
namespace {

using test::record;
using test::TempDir;

// Paths from outside, as the device tab takes them: folders chosen, files opened, in order.
struct OpenPaths : ::testing::Test {
    // Every recording and folder of a test is made inside this temporary folder.
    TempDir dir;
    DeviceTabState state;
    DataSetList dataSets;

    // Writes `records` copies of one record, built by record from the same field list, one after
    // another into `name`, and returns the written path.
    std::string recordingFile(const std::string& name, std::size_t records) {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < records; ++i) {
            const auto r = record({{5, 0x08}, {36, 15}});
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        return dir.write(name, bytes);
    }
};

TEST_F(OpenPaths, OpensFilesAndChoosesFoldersInTheOrderGiven) {
    const std::string a = recordingFile("A.DAT", 2);
    const std::string b = recordingFile("B.DAT", 3);
    const std::string rides = (dir.path() / "rides").string();
    std::filesystem::create_directory(rides);

    testing::internal::CaptureStdout();
    // The duplicate `a` is expected to open a second time. The chosen folder is expected to be
    // reported on standard output in the form "<folder> - VAR - PATH".
    openPaths({a, rides, b, a}, state, dataSets);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), rides + " - VAR - PATH\n");

    // Files become data sets in the order given, and the folder adds none.
    ASSERT_EQ(dataSets.size(), 3u);
    EXPECT_EQ(dataSets[0].filePath, a);
    EXPECT_EQ(dataSets[1].filePath, b);
    EXPECT_EQ(dataSets[2].filePath, a);
    EXPECT_EQ(dataSets[1].decodedSamples.size(), 3u);
    EXPECT_EQ(state.selectedFolder, rides);
    EXPECT_TRUE(state.folderChosen);
    EXPECT_EQ(state.selectedFile, a);  // the last file opened, as after a click on it
    EXPECT_TRUE(state.fileLoaded);
}

// A folder chosen after the files leaves fileLoaded false, although the file was still opened.
TEST_F(OpenPaths, AFolderAfterTheFilesHidesTheReopenRowAsTheDialogDoes) {
    testing::internal::CaptureStdout();
    openPaths({recordingFile("A.DAT", 1), dir.path().string()}, state, dataSets);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dataSets.size(), 1u);
    EXPECT_FALSE(state.fileLoaded);
}

TEST_F(OpenPaths, AMissingPathIsNamedOnStandardErrorAndSkipped) {
    const std::string missing = (dir.path() / "gone.DAT").string();
    const std::string a = recordingFile("A.DAT", 1);
    testing::internal::CaptureStderr();
    // The missing path comes first, to show that it does not stop the paths after it.
    openPaths({missing, a}, state, dataSets);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "trelvo: " + missing + ": No such file or directory\n");
    ASSERT_EQ(dataSets.size(), 1u);
    EXPECT_EQ(dataSets[0].filePath, a);
    // Only a path that exists and is a folder sets folderChosen.
    EXPECT_FALSE(state.folderChosen);
}

TEST(OpenPathsAtStart, TwoHundredRecordingsMakeTheirRideTablesOnAtMostOneThreadPerCore) {
    TempDir dir;
    const std::string file = (dir.path() / "RIDE.DAT").string();
    std::string error;
    ASSERT_TRUE(samples::writeRecording(file, 3, 1500, error)) << error;
    // Two hundred copies of one 1500-sample recording are loaded into the application's own data
    // sets, not a local list.
    openPaths(std::vector<std::string>(200, file), applicationDeviceTab(), openDataSets());
    ASSERT_EQ(openDataSets().size(), 200u);

    // The frames of the running application; the first starts every panel's ride table.
    test::GuiHarness gui(ImVec2(1280, 720));
    Workspace workspace(openDataSets());
    const ShellPanels panels = applicationPanels(workspace);
    const auto frame = [&] {
        gui.frame([&] { drawMainPanel(panels, workspace, [] { return ImVec2(1280, 720); }); });
    };
    // The threads are settled before the baseline count, so threads left from the loading above
    // are not counted as ride-table workers.
    test::settleThreads();
    const std::size_t before = test::threadsOfThisProcess();
    std::size_t most = before;
    // The thread count is read after each of three frames, because workers may start and end
    // between frames and only the peak matters.
    for (int i = 0; i < 3; ++i) {
        frame();
        most = std::max(most, test::threadsOfThisProcess());
    }
    // After waiting for every ride table, one more count covers workers that were still running at
    // the last frame.
    workspace.recordings.waitForRides();
    most = std::max(most, test::threadsOfThisProcess());
    // The peak must stay within one extra thread per core. It must also rise above the baseline,
    // which proves the tables were not built on the frame's own thread.
    EXPECT_LE(most, before + WorkerPool::coreCount());
    EXPECT_GT(most, before) << "the tables were made on workers";
}

}  // namespace
}  // namespace trelvo
