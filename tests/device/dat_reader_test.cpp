#include "device/dat_reader.h"

#include <gtest/gtest.h>

#include <numeric>

#include "device_fixture.h"

namespace trelvo {
namespace {

using test::TempDir;

std::vector<std::uint8_t> bytesFrom1(std::size_t n) {
    std::vector<std::uint8_t> b(n);
    std::iota(b.begin(), b.end(), std::uint8_t{1});
    return b;
}

TEST(DatReader, CountsRecordsRoundingAShortLastRecordUp) {
    TempDir dir;
    const std::pair<std::size_t, int> cases[] = {{0, 0},  {1, 1},   {67, 1}, {68, 1},
                                                 {69, 2}, {136, 2}, {137, 3}};
    for (const auto& [bytes, records] : cases) {
        const std::string path = dir.write("f" + std::to_string(bytes), bytesFrom1(bytes));
        EXPECT_EQ(countRecords(path), records) << bytes << " bytes";
        RecordStore store;
        EXPECT_EQ(loadRecords(path, store), records) << bytes << " bytes";
        EXPECT_EQ(store.size(), static_cast<std::size_t>(records));
        EXPECT_LE(store.capacity(), static_cast<std::size_t>(records) + 1)
            << "the end of the file is found without growing the store";
    }
}

TEST(DatReader, StoresByteKAtPositionKMod68OfRecordKDiv68AndPadsWithZeros) {
    TempDir dir;
    const auto bytes = bytesFrom1(69);
    const std::string path = dir.write("a.bin", bytes);

    RecordStore loaded;
    ASSERT_EQ(loadRecords(path, loaded), 2);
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
    ASSERT_EQ(loadRecords(dir.write("one", {7}), store), 1);
    EXPECT_EQ(store[0][0], 7);
    EXPECT_LE(store.capacity(), 2u) << "the room of the larger file is given back";
    for (std::size_t k = 1; k < 68; ++k) EXPECT_EQ(store[0][k], 0) << "no bytes of an older file";
}

TEST(DatReader, RefusesFilesAtTheSizeLimitWithOneLine) {
    TempDir dir;
    const std::string atLimit = dir.write("big", bytesFrom1(100));
    const std::string below = dir.write("small", bytesFrom1(99));
    RecordStore store;

    testing::internal::CaptureStderr();
    EXPECT_EQ(countRecords(atLimit, 100), 0);
    EXPECT_EQ(loadRecords(atLimit, store, 100), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(atLimit), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2);

    testing::internal::CaptureStderr();
    EXPECT_EQ(countRecords(below, 100), 2);
    EXPECT_EQ(loadRecords(below, store, 100), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace trelvo
