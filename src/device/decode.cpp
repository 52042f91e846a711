// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/decode.h"

#include <cstdint>
#include <utility>

#include "device/dat_reader.h"
#include "device/large_block.h"

namespace trelvo {

namespace {

// Reads bytes k and k+1 as a little-endian 16-bit value, with byte k as the low byte: bytes 0x34,
// 0x12 give 0x1234 = 4660.
std::uint16_t u16At(const RawRecord& r, std::size_t k) {
    return static_cast<std::uint16_t>(r[k] | (r[k + 1] << 8));
}

// Takes the same two bytes as a two's-complement signed value, so 0xFFFF gives -1 and 0x8000 gives
// -32768.
float s16At(const RawRecord& r, std::size_t k) {
    return static_cast<float>(static_cast<std::int16_t>(u16At(r, k)));
}

// Reads a little-endian 32-bit unsigned value from bytes k to k+3, with byte k as the lowest.
float u32At(const RawRecord& r, std::size_t k) {
    const std::uint32_t v =
        static_cast<std::uint32_t>(r[k]) | (static_cast<std::uint32_t>(r[k + 1]) << 8) |
        (static_cast<std::uint32_t>(r[k + 2]) << 16) | (static_cast<std::uint32_t>(r[k + 3]) << 24);
    return static_cast<float>(v);  // nearest binary32 above 2^24
}

// Reads a big-endian value, the reverse of u16At, with byte k as the high byte: bytes 0x01, 0x02
// give 258.
float be16At(const RawRecord& r, std::size_t k) {
    return static_cast<float>((r[k] << 8) | r[k + 1]);
}

// Every step is one binary32 operation, left to right; the constants are binary32 values.
constexpr float tick = 0.005f;
constexpr float fullScale = 1.0f / 32768.0f;  // 2^-15, exact
constexpr float gravity = 9.8f;

// Decodes the fixed byte positions of one record into a Sample; bytes 22-23, 26-27, 34-35, 40-41
// and 46-67 are never read. `evenSample` chooses which of the two sound readings becomes the
// sound.
Sample decodeRecord(const RawRecord& r, bool evenSample) {
    Sample s;
    s[Sample::time] = u32At(r, 0) * tick;
    // A raw 2048 gives 2048 × 2^-15 = 0.0625, times 16 = 1, times 9.8 = 9.8; the full range of
    // ±32768 covers ±16 × 9.8.
    s[Sample::accelX] = s16At(r, 4) * fullScale * 16.0f * gravity;
    s[Sample::accelZ] = s16At(r, 6) * fullScale * 16.0f * gravity;
    s[Sample::accelY] = s16At(r, 8) * fullScale * 16.0f * gravity;
    const float t = s16At(r, 10) * fullScale;
    // Computed in double and then narrowed, so a raw 0 gives 36.53.
    s[Sample::temperature] = static_cast<float>(static_cast<double>(t) * 96.38 + 36.53);
    s[Sample::time2] = u32At(r, 12) * tick;
    s[Sample::angularRateX] = s16At(r, 16) * fullScale * 2000.0f;
    s[Sample::angularRateZ] = s16At(r, 18) * fullScale * 2000.0f;
    s[Sample::angularRateY] = s16At(r, 20) * fullScale * 2000.0f;
    // Only two bytes are read here, so time3 is at most 65535 × 0.005.
    s[Sample::time3] = static_cast<float>(u16At(r, 24)) * tick;
    s[Sample::tiltX] = s16At(r, 28) * fullScale * 180.0f;
    s[Sample::tiltZ] = s16At(r, 30) * fullScale * 180.0f;
    s[Sample::tiltY] = s16At(r, 32) * fullScale * 180.0f;
    s[Sample::heightTenths] = static_cast<float>(r[38]);
    s[Sample::heightMetres] = static_cast<float>(r[37]);
    // r[37] = 12 and r[38] = 5 give 5 / 10 + 12 = 12.5.
    s[Sample::height] = s[Sample::heightTenths] / 10.0f + s[Sample::heightMetres];
    s[Sample::byte39] = static_cast<float>(r[39]);
    // A byte of 25 gives 2.5.
    s[Sample::stationSpeed] = static_cast<float>(r[36]) / 10.0f;
    s[Sample::soundA] = be16At(r, 42);
    s[Sample::soundB] = be16At(r, 44);
    // Samples alternate: sample 0 takes reading B, sample 1 takes A, sample 2 takes B again.
    s[Sample::sound] = evenSample ? s[Sample::soundB] : s[Sample::soundA];
    return s;
}

}  // namespace

std::vector<Sample> decodeFile(std::string path, std::int64_t memoryLimit) {
    return decodeFileWith(std::move(path), recordStore(), memoryLimit);
}

std::vector<Sample> decodeFileWith(std::string path, RecordStore& store, std::int64_t memoryLimit) {
    std::vector<Sample> samples;
    decodeFileWith(std::move(path), store, samples, memoryLimit);
    return samples;
}

void decodeFileWith(std::string path, RecordStore& store, std::vector<Sample>& samples,
                    std::int64_t memoryLimit) {
    // loadRecords leaves the store with exactly `count` records, or empty when the file is refused
    // or unreadable. In that case the loop below produces no samples.
    const int count = loadRecords(path, store, recordFileByteLimit, memoryLimit);
    // Sized once, before decoding; every Sample is written whole, once.
    samples.clear();
    reserveLarge(samples, static_cast<std::size_t>(count));
    bool even = true;  // every file starts with sound reading B
    for (const RawRecord& record : store) {
        samples.push_back(decodeRecord(record, even));
        even = !even;
    }
}

}  // namespace trelvo
