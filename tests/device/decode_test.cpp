// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/dat_reader.h"
#include "device_fixture.h"

namespace trelvo {
namespace {

using test::record;
using test::TempDir;

// Writes the bytes to a fresh temporary file, decodes it and expects exactly one sample; on an
// empty result it returns a default Sample, so the caller's checks fail on values rather than on
// an out-of-range samples[0].
Sample decodeOne(const std::vector<std::uint8_t>& bytes) {
    TempDir dir;
    const auto samples = decodeFile(dir.write("one.DAT", bytes));
    EXPECT_EQ(samples.size(), 1u);
    return samples.empty() ? Sample{} : samples[0];
}

// Temperature is the one field with an offset, so a raw 0 gives 36.53 as its nearest float,
// 36.529998779296875, while every other field scales to 0.
TEST(Decode, AnAllZeroRecordIsZeroButForTheTemperature) {
    const Sample s = decodeOne(record({}));
    for (int f = 0; f < Sample::fieldCount; ++f) {
        if (f == Sample::temperature) continue;
        // The field name is streamed so that a failure says which field was not zero.
        EXPECT_EQ(s[f], 0.0f) << sampleFieldNames[static_cast<std::size_t>(f)];
    }
    EXPECT_EQ(s[Sample::temperature], 36.529998779296875f);
}

// Expected values worked out by hand from the record layout and scales.
TEST(Decode, ConvertsEveryFieldToItsUnit) {
    // Each pair is offset and byte, and two-byte fields are low byte first except the sound
    // readings at 42-45: for example 0x00, 0x08 at offsets 4-5 is 0x0800 = 2048.
    const Sample s = decodeOne(record({
        {0, 200},                // time counter 200 -> 1.0
        {4, 0x00},  {5, 0x08},   // accelX raw 2048 -> 2048/32768*16 = 1 -> 9.8
        {6, 0x00},  {7, 0xF8},   // accelZ raw -2048 -> -9.8
        {10, 0x00}, {11, 0x40},  // temperature raw 16384 -> 0.5*96.38+36.53 = 84.72
        {12, 0x90}, {13, 0x01},  // time2 400 -> 2.0
        {16, 0x00}, {17, 0x40},  // angularRateX 16384 -> 1000
        {24, 0x64},              // time3 100 -> 0.5
        {28, 0x00}, {29, 0x80},  // tiltX -32768 -> -180
        {36, 15},                // stationSpeed 1.5
        {37, 12},   {38, 3},     // height 12 m + 3 tenths
        {39, 250},               // byte39
        {42, 0x01}, {43, 0x02},  // soundA big-endian 258
        {44, 0x03}, {45, 0x04},  // soundB 772
    }));
    EXPECT_EQ(s[Sample::time], 1.0f);
    EXPECT_EQ(s[Sample::accelX], 9.8f);
    EXPECT_EQ(s[Sample::accelZ], -9.8f);
    EXPECT_EQ(s[Sample::accelY], 0.0f);
    // The expected value is worked in double and then cast, so it matches only if the decoder
    // rounds the same way.
    EXPECT_EQ(s[Sample::temperature], static_cast<float>(0.5 * 96.38 + 36.53));
    EXPECT_EQ(s[Sample::time2], 2.0f);
    EXPECT_EQ(s[Sample::angularRateX], 1000.0f);
    EXPECT_EQ(s[Sample::time3], 0.5f);
    EXPECT_EQ(s[Sample::tiltX], -180.0f);
    EXPECT_EQ(s[Sample::stationSpeed], 1.5f);
    EXPECT_EQ(s[Sample::heightMetres], 12.0f);
    EXPECT_EQ(s[Sample::heightTenths], 3.0f);
    // Height is the tenths over ten plus the metres, and it must equal the literal 12.3 as a float
    // too.
    EXPECT_EQ(s[Sample::height], 3.0f / 10.0f + 12.0f);
    EXPECT_EQ(s[Sample::height], 12.3f);
    EXPECT_EQ(s[Sample::byte39], 250.0f);
    EXPECT_EQ(s[Sample::soundA], 258.0f);
    EXPECT_EQ(s[Sample::soundB], 772.0f);
    // Sample 0 takes reading B, 772, not A.
    EXPECT_EQ(s[Sample::sound], 772.0f) << "sample 0 takes reading B";
    // The fields from computedSpeed to reserved36 stay zero after decoding.
    for (int f = Sample::computedSpeed; f <= Sample::reserved36; ++f) EXPECT_EQ(s[f], 0.0f);
}

// Only the Z and Y channels get raw values, each a different one, and the X channels must stay
// zero.
TEST(Decode, EachChannelComesFromItsOwnOffset) {
    // A different raw value on every Z and Y channel, so that a swapped offset shows.
    const Sample s = decodeOne(record({
        {8, 0x00},
        {9, 0x10},  // accelY 4096 -> 0.125*16 = 2 -> 2*9.8
        {18, 0x00},
        {19, 0x20},  // angularRateZ 8192 -> 0.25*2000 = 500
        {20, 0x00},
        {21, 0xC0},  // angularRateY -16384 -> -1000
        {30, 0x00},
        {31, 0x20},  // tiltZ 8192 -> 45
        {32, 0x00},
        {33, 0xC0},  // tiltY -16384 -> -90
        {24, 0x00},
        {25, 0x01},  // time3 256 -> 1.28
    }));
    EXPECT_EQ(s[Sample::accelY], 2.0f * 9.8f);
    EXPECT_EQ(s[Sample::angularRateZ], 500.0f);
    EXPECT_EQ(s[Sample::angularRateY], -1000.0f);
    EXPECT_EQ(s[Sample::tiltZ], 45.0f);
    EXPECT_EQ(s[Sample::tiltY], -90.0f);
    // Byte 25 = 1 makes time3 raw 0x0100 = 256, at the same 0.005 scale as the other time
    // counters.
    EXPECT_EQ(s[Sample::time3], 256.0f * 0.005f);
    for (int f : {Sample::accelX, Sample::accelZ, Sample::angularRateX, Sample::tiltX}) {
        EXPECT_EQ(s[f], 0.0f) << sampleFieldNames[static_cast<std::size_t>(f)];
    }
}

TEST(Decode, LargeTimeCountersRoundToTheNearestFloat) {
    // 2^24 + 1 is not a binary32 value; it rounds to 2^24 before the scale.
    const Sample s = decodeOne(record({{0, 0x01}, {1, 0x00}, {2, 0x00}, {3, 0x01}}));
    // Bytes 0-3 give 0x01000001 = 16777217; as a float it is 16777216, and that times 0.005 is the
    // expected value.
    EXPECT_EQ(s[Sample::time], 16777216.0f * 0.005f);
}

// Record i has soundA 10+i and soundB 20+i, so the sound taken is B 20, A 11, B 22; the second run
// of the loop fails if the alternation carries over from one decode to the next.
TEST(Decode, SoundAlternatesBetweenTheReadingsAndRestartsWithEveryFile) {
    TempDir dir;
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 3; ++i) {
        const auto r = record(
            {{43, static_cast<std::uint8_t>(10 + i)}, {45, static_cast<std::uint8_t>(20 + i)}});
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    const std::string path = dir.write("three.DAT", bytes);
    for (int run = 0; run < 2; ++run) {
        const auto samples = decodeFile(path);
        ASSERT_EQ(samples.size(), 3u);
        EXPECT_EQ(samples[0][Sample::sound], 20.0f);
        EXPECT_EQ(samples[1][Sample::sound], 11.0f);
        EXPECT_EQ(samples[2][Sample::sound], 22.0f);
    }
}

TEST(Decode, AShortLastRecordDecodesWithZerosAndEmptyPathsGiveNothing) {
    TempDir dir;
    auto bytes = record({});
    // 68 bytes plus one makes a second, one-byte record, decoded as if padded with zeros: time 200
    // gives 1.0 and the temperature its offset.
    bytes.push_back(200);  // 69 bytes
    const auto samples = decodeFile(dir.write("short.DAT", bytes));
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[1][Sample::time], 1.0f);
    EXPECT_EQ(samples[1][Sample::temperature], 36.53f);
    EXPECT_EQ(samples[1][Sample::accelX], 0.0f);
    // The shared record store holds what the last decode read, the short record included.
    EXPECT_EQ(recordStore().size(), 2u);

    // An empty file, a missing path and a directory all decode to no samples.
    EXPECT_TRUE(decodeFile(dir.write("empty.DAT", {})).empty());
    EXPECT_TRUE(decodeFile((dir.path() / "missing.DAT").string()).empty());
    EXPECT_TRUE(decodeFile(dir.path().string()).empty());
}

// One store and one sample array read into again and again, for files longer, shorter, empty
// and missing, hold what a fresh decode gives each time: no samples of the file before.
TEST(Decode, IntoAKeptSampleArrayIsWhatAFreshDecodeGives) {
    TempDir dir;
    // Record i gets time counter i+records, so files of different lengths differ from their first
    // sample on.
    const auto file = [&](const std::string& name, int records) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < records; ++i) {
            const auto r = record({{0, static_cast<std::uint8_t>(i + records)},
                                   {43, static_cast<std::uint8_t>(10 + i)},
                                   {45, static_cast<std::uint8_t>(20 + i)}});
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        return dir.write(name, bytes);
    };
    const std::string five = file("five.DAT", 5);
    // five comes again at the end, so the kept array must grow back after shrinking to three, then
    // to none.
    const std::string paths[] = {five, file("three.DAT", 3), file("empty.DAT", 0),
                                 (dir.path() / "missing.DAT").string(), five};
    RecordStore store;
    std::vector<Sample> kept;
    for (const std::string& path : paths) {
        // store and kept are reused on every pass, and each result must equal a fresh decodeFile
        // of the same path.
        decodeFileWith(path, store, kept);
        EXPECT_EQ(kept, decodeFile(path)) << path;
    }
}

}  // namespace
}  // namespace trelvo
