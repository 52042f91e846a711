// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trelvo {

// A .DAT file is nothing but 68-byte records back to back; a short last record counts as
// a whole one whose missing bytes are 0.
inline constexpr std::size_t recordSize = 68;

using RawRecord = std::array<std::uint8_t, recordSize>;

// The record buffers of the last file read, in file order, one contiguous block.
using RecordStore = std::vector<RawRecord>;

// The process-wide store that decoding reads the records from.
RecordStore& recordStore();

// Byte and record counts are 32-bit signed values: a file of 2^31 bytes or more is refused.
inline constexpr std::int64_t recordFileByteLimit = std::int64_t{1} << 31;

// As a memory limit: what the system has available now (MemAvailable of /proc/meminfo).
inline constexpr std::int64_t systemMemory = -1;

// Only regular files are recordings. A folder, a named pipe, a socket or a device is never
// opened (a pipe would wait for a writer, a device may never end) and reads as an empty
// file, as a path that cannot be opened does. A file is read up to the length it had when
// it was opened, never further.

// The memory that loading a recording of `fileBytes` bytes takes at its peak: its records
// in the store and its two sample arrays, decoded and with the motion.
std::int64_t loadMemoryNeeded(std::int64_t fileBytes);

// MemAvailable of /proc/meminfo in bytes; -1 when it cannot be read.
std::int64_t availableMemory();

// Why a recording of `fileBytes` bytes is not loaded, as the end of a sentence
// ("... is too large", "loading it needs ..."); empty when it is. `memoryLimit` is the
// memory the load may take, systemMemory for what the system has available; `heldBytes` is
// memory that the load takes over (the store's present room).
std::string loadRefusal(std::int64_t fileBytes, std::int64_t byteLimit = recordFileByteLimit,
                        std::int64_t memoryLimit = systemMemory, std::int64_t heldBytes = 0);

// The number of records in the file at `path`: its length in bytes, as read, divided by 68
// and rounded up. 0 for an empty file, a path that cannot be opened, and a file of
// `byteLimit` bytes or more (refused with one line on standard error).
int countRecords(const std::string& path, std::int64_t byteLimit = recordFileByteLimit);

// Copies the file's bytes into the store: byte k goes to position k mod 68 of record k / 68.
// The store must hold at least countRecords(path) records; nothing else is written. A path
// that cannot be opened, or a file refused as too large, leaves the store as it was; a read
// error part-way keeps the bytes read before it.
void readRecords(const std::string& path, RecordStore& store = recordStore(),
                 std::int64_t byteLimit = recordFileByteLimit);

// Counts and reads in one pass: afterwards `store` holds exactly the file's records, the
// last one padded with zeros, and the count is returned. Reads the file once, in large
// blocks, straight into the store. The same rules as countRecords and readRecords apply;
// besides, a file whose load would take more than `memoryLimit` bytes (see loadRefusal) is
// refused with one line on standard error. Whenever nothing is read the store gives its
// memory back.
int loadRecords(const std::string& path, RecordStore& store = recordStore(),
                std::int64_t byteLimit = recordFileByteLimit,
                std::int64_t memoryLimit = systemMemory);

}  // namespace trelvo
