// SPDX-License-Identifier: GPL-3.0-or-later
#include "datasets/dataset.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvo {
namespace {

// Builds a set under "/rec/" with samples default entries in both sample vectors, so the tests can
// check that sizes survive copies, moves and closes.
DataSet named(const std::string& name, int samples = 2) {
    DataSet d;
    d.filePath = "/rec/" + name;
    d.fileName = name;
    d.decodedSamples.resize(static_cast<std::size_t>(samples));
    d.motionSamples.resize(static_cast<std::size_t>(samples));
    return d;
}

// Joins the file names so that a list's order compares as one string, for example "AAB".
std::string names(const DataSetList& list) {
    std::string out;
    for (const DataSet& d : list) out += d.fileName;
    return out;
}

TEST(DataSet, StartsWithTheDocumentedValues) {
    const DataSet d;
    EXPECT_TRUE(d.decodedSamples.empty());
    EXPECT_TRUE(d.motionSamples.empty());
    // The reserved fields are checked only for their defaults, including the non-zero floats and
    // 1500.
    EXPECT_EQ(d.reserved1, 0u);
    EXPECT_EQ(d.reserved2, 0u);
    EXPECT_EQ(d.index, 0);
    EXPECT_TRUE(d.filePath.empty());
    EXPECT_TRUE(d.fileName.empty());
    EXPECT_FALSE(d.byHeight);
    EXPECT_FALSE(d.reservedFlag);
    EXPECT_FALSE(d.zeroAxes);
    EXPECT_EQ(d.reserved3, 1.0f);
    EXPECT_EQ(d.reserved4, 500.0f);
    EXPECT_EQ(d.reserved5, 100.0f);
    EXPECT_EQ(d.reserved6, 1500);
}

TEST(DataSet, CopiesAreIndependentAndMovesEmptyTheSource) {
    DataSet a = named("A.DAT", 3);
    DataSet copy = a;
    copy.byHeight = true;
    // Changing the copy's flag and first motion sample must leave the original's false and 0.0.
    copy.motionSamples[0][Sample::computedSpeed] = 1.0f;
    EXPECT_FALSE(a.byHeight);
    EXPECT_EQ(a.motionSamples[0][Sample::computedSpeed], 0.0f);

    DataSet moved = std::move(a);
    EXPECT_EQ(moved.decodedSamples.size(), 3u);
    // These checks rely on the move leaving the source's vectors and path empty.
    EXPECT_TRUE(a.decodedSamples.empty());  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(a.filePath.empty());        // NOLINT(bugprone-use-after-move)
}

TEST(OpenDataSets, AppendKeepsOrderAndAllowsTheSameFileTwice) {
    DataSetList list;
    appendDataSet(list, named("A"));
    appendDataSet(list, named("A"));
    appendDataSet(list, named("B"));
    EXPECT_EQ(names(list), "AAB");
    // Two entries for the same file are separate objects, so setting a flag on one leaves the
    // other alone.
    list[0].zeroAxes = true;
    EXPECT_FALSE(list[1].zeroAxes);
}

TEST(OpenDataSets, ClosingTheOnlyEntryFreesTheStorage) {
    DataSetList list;
    appendDataSet(list, named("A"));
    closeDataSet(list, 0);
    EXPECT_TRUE(list.empty());
    // Closing the last entry drops its storage too, and the list stays usable for appends.
    EXPECT_EQ(list.capacity(), 0u);
    appendDataSet(list, named("B"));
    EXPECT_EQ(names(list), "B");
}

TEST(OpenDataSets, ClosingKeepsOrderLeavesIndexStaleAndReleasesSpareCapacity) {
    struct Case {
        std::size_t position;
        std::string left;
    };
    for (const Case& c : {Case{0, "BC"}, Case{1, "AC"}, Case{2, "AB"}}) {
        DataSetList list;
        for (const char* n : {"A", "B", "C"}) appendDataSet(list, named(n));
        // The test stamps each entry's index itself. closeDataSet does not renumber, so entries
        // after the closed one keep index i + 1.
        for (std::size_t i = 0; i < list.size(); ++i) list[i].index = static_cast<int>(i);
        // Spare room is reserved so the test can see that closing shrinks capacity down to size.
        list.reserve(8);

        closeDataSet(list, c.position);

        EXPECT_EQ(names(list), c.left) << "closing " << c.position;
        EXPECT_EQ(list.capacity(), list.size()) << "closing " << c.position;
        for (std::size_t i = c.position; i < list.size(); ++i) {
            EXPECT_EQ(list[i].index, static_cast<int>(i + 1)) << "index is stamped by the shell";
        }
        for (const DataSet& d : list) EXPECT_EQ(d.decodedSamples.size(), 2u);
    }
}

TEST(OpenDataSets, AppendingHandsTheSamplesOverWithoutCopyingThem) {
    DataSetList list;
    DataSet built = named("A", 1000);
    const Sample* samples = built.decodedSamples.data();
    appendDataSet(list, std::move(built));
    // The same buffer address shows that the samples vector was moved into the list, not copied.
    EXPECT_EQ(list[0].decodedSamples.data(), samples);
}

TEST(LoadRecording, FillsSamplesMotionPathAndName) {
    std::vector<std::string> decoded;
    // The decoder is called once with the full path. The motion function receives the decoded
    // samples. The file name is the last path part, with its space kept.
    const DataSet d = loadRecording(
        "/rec/dir/RIDE 1.DAT",
        [&](std::string path) {
            decoded.push_back(path);
            return std::vector<Sample>(3);
        },
        [](const std::vector<Sample>& s) {
            auto m = s;
            m[0][Sample::computedSpeed] = 1.0f;
            return m;
        });
    EXPECT_EQ(decoded, std::vector<std::string>{"/rec/dir/RIDE 1.DAT"});
    EXPECT_EQ(d.filePath, "/rec/dir/RIDE 1.DAT");
    EXPECT_EQ(d.fileName, "RIDE 1.DAT");
    EXPECT_EQ(d.decodedSamples.size(), 3u);
    EXPECT_EQ(d.motionSamples[0][Sample::computedSpeed], 1.0f);
    EXPECT_FALSE(d.byHeight);
    EXPECT_FALSE(d.zeroAxes);
}

// This holds only while no other test in this program has appended to the shared list.
TEST(OpenDataSets, TheProcessWideListStartsEmpty) { EXPECT_TRUE(openDataSets().empty()); }

}  // namespace
}  // namespace trelvo
