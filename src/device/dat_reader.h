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
// blocks, straight into the store. The same rules as countRecords and readRecords apply.
int loadRecords(const std::string& path, RecordStore& store = recordStore(),
                std::int64_t byteLimit = recordFileByteLimit);

}  // namespace trelvo
