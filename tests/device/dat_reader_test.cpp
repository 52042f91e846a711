// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/dat_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <numeric>

#include "device/sample.h"
#include "device_fixture.h"

namespace trelvo {
namespace {

using test::TempDir;

// Bytes 1, 2, 3, … so that in short files each byte's value gives its offset, and the zero padding
// cannot be mistaken for data.
std::vector<std::uint8_t> bytesFrom1(std::size_t n) {
    std::vector<std::uint8_t> b(n);
    std::iota(b.begin(), b.end(), std::uint8_t{1});
    return b;
}

TEST(DatReader, CountsRecordsRoundingAShortLastRecordUp) {
    TempDir dir;
    // Records are 68 bytes and the count rounds up: 67 and 68 bytes give 1, 69 gives 2, 136 gives
    // 2 and 137 gives 3.
    const std::pair<std::size_t, int> cases[] = {{0, 0},  {1, 1},   {67, 1}, {68, 1},
                                                 {69, 2}, {136, 2}, {137, 3}};
    for (const auto& [bytes, records] : cases) {
        const std::string path = dir.write("f" + std::to_string(bytes), bytesFrom1(bytes));
        EXPECT_EQ(countRecords(path), records) << bytes << " bytes";
        RecordStore store;
        EXPECT_EQ(loadRecords(path, store), records) << bytes << " bytes";
        EXPECT_EQ(store.size(), static_cast<std::size_t>(records));
        // At most one spare slot is allowed, so the end of the file is found without doubling the
        // store.
        EXPECT_LE(store.capacity(), static_cast<std::size_t>(records) + 1)
            << "the end of the file is found without growing the store";
    }
}

TEST(DatReader, StoresByteKAtPositionKMod68OfRecordKDiv68AndPadsWithZeros) {
    TempDir dir;
    // 69 bytes: bytes 0 to 67 fill record 0, and byte 68 (value 69) is record 1's first byte,
    // followed by 67 zeros.
    const auto bytes = bytesFrom1(69);
    const std::string path = dir.write("a.bin", bytes);

    RecordStore loaded;
    ASSERT_EQ(loadRecords(path, loaded), 2);
    // readRecords fills a store that is already sized, while loadRecords sizes the store itself.
    RecordStore read(2);
    readRecords(path, read);
    for (const RecordStore* store : {&loaded, &read}) {
        for (std::size_t k = 0; k < 68; ++k) EXPECT_EQ((*store)[0][k], bytes[k]);
        EXPECT_EQ((*store)[1][0], bytes[68]);
        for (std::size_t k = 1; k < 68; ++k) EXPECT_EQ((*store)[1][k], 0) << k;
    }
}

TEST(DatReader, UnreadablePathsAreEmptyFiles) {
    TempDir dir;
    RecordStore store(3);
    store[0][0] = 42;
    // Both a missing file and a directory count as empty.
    for (const std::string& path : {(dir.path() / "missing.DAT").string(), dir.path().string()}) {
        EXPECT_EQ(countRecords(path), 0) << path;
        readRecords(path, store);
        EXPECT_EQ(store.size(), 3u);
        EXPECT_EQ(store[0][0], 42) << "the store is left as it was";
        RecordStore loaded(5);
        EXPECT_EQ(loadRecords(path, loaded), 0);
        EXPECT_TRUE(loaded.empty());
    }
}

TEST(DatReader, TheStoreFollowsEachFile) {
    TempDir dir;
    const std::string ten = dir.write("ten", std::vector<std::uint8_t>(680, 0xAA));
    const std::string five = dir.write("five", std::vector<std::uint8_t>(340, 0x55));
    RecordStore store;
    ASSERT_EQ(loadRecords(ten, store), 10);
    ASSERT_EQ(loadRecords(five, store), 5);
    EXPECT_EQ(store.size(), 5u);
    ASSERT_EQ(loadRecords(ten, store), 10);
    ASSERT_EQ(loadRecords(five, store), 5);
    // After 680 bytes of 0xAA and 340 of 0x55, a one-byte file must leave a single record padded
    // with zeros and hand back the larger file's room.
    ASSERT_EQ(loadRecords(dir.write("one", {7}), store), 1);
    EXPECT_EQ(store[0][0], 7);
    EXPECT_LE(store.capacity(), 2u) << "the room of the larger file is given back";
    for (std::size_t k = 1; k < 68; ++k) EXPECT_EQ(store[0][k], 0) << "no bytes of an older file";
}

TEST(DatReader, RefusesFilesAtTheSizeLimitWithOneLine) {
    TempDir dir;
    // The third argument is the byte limit. A file of exactly 100 bytes is refused, while 99 bytes
    // are read as two records.
    const std::string atLimit = dir.write("big", bytesFrom1(100));
    const std::string below = dir.write("small", bytesFrom1(99));
    RecordStore store;

    testing::internal::CaptureStderr();
    EXPECT_EQ(countRecords(atLimit, 100), 0);
    EXPECT_EQ(loadRecords(atLimit, store, 100), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(atLimit), std::string::npos) << said;
    // Each of the two refusals writes exactly one line, and the line names the file.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2);

    testing::internal::CaptureStderr();
    EXPECT_EQ(countRecords(below, 100), 2);
    EXPECT_EQ(loadRecords(below, store, 100), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Entries that are not regular files are never read: a pipe without a writer would wait
// for ever and a device may never end. They read as empty files, at once.
TEST(DatReader, OnlyRegularFilesAreReadAndAnythingElseIsEmptyAtOnce) {
    TempDir dir;
    const std::string fifo = (dir.path() / "pipe.DAT").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        EXPECT_EQ(countRecords(path), 0) << path;
        RecordStore read(2);
        read[0][0] = 42;
        readRecords(path, read);
        EXPECT_EQ(read[0][0], 42) << path;
        // Even a store sized for 1000 records ends with no capacity after one of these entries.
        RecordStore loaded(1000);
        EXPECT_EQ(loadRecords(path, loaded), 0) << path;
        EXPECT_EQ(loaded.capacity(), 0u) << path << ": the store gives its memory back";
    }
}

TEST(DatReader, RefusesALoadThatNeedsMoreMemoryThanThereIsAndGivesTheStoreBack) {
    TempDir dir;
    const std::string path = dir.write("ten.DAT", bytesFrom1(680));
    const std::int64_t needed = loadMemoryNeeded(680);
    // Each record costs its raw bytes plus two Sample slots, one decoded and one motion, so 680
    // bytes are 10 records' worth.
    EXPECT_EQ(needed, 10 * static_cast<std::int64_t>(recordSize + 2 * sizeof(Sample)));

    RecordStore store;
    testing::internal::CaptureStderr();
    // The fourth argument is the available memory, and one byte short is refused. The need is
    // printed in MB with one decimal, which is 0.0 for a file this small.
    EXPECT_EQ(loadRecords(path, store, recordFileByteLimit, needed - 1), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find("needs 0.0 MB"), std::string::npos) << said;
    EXPECT_EQ(store.capacity(), 0u);

    testing::internal::CaptureStderr();
    EXPECT_EQ(loadRecords(path, store, recordFileByteLimit, needed), 10);
    // The room the store holds already is counted as available: loading the same file again
    // with that much less memory succeeds.
    EXPECT_EQ(loadRecords(path, store, recordFileByteLimit, needed - 680), 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DatReader, AvailableMemoryIsReadFromTheSystem) {
    const std::int64_t available = availableMemory();
    EXPECT_GT(available, std::int64_t{1} << 20);
    // With the system's memory a 1000-byte file fits, so no reason is given. With 100 given as the
    // available memory, the same file is refused with the memory reason.
    EXPECT_EQ(loadRefusal(1000), "") << "a small file always fits";
    EXPECT_NE(loadRefusal(1000, recordFileByteLimit, 100).find("loading it needs"),
              std::string::npos);
}

}  // namespace
}  // namespace trelvo
