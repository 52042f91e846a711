// SPDX-License-Identifier: GPL-3.0-or-later
// The .DAT reader: opening only regular files, reading them in large blocks, refusing files
// too large for the counts or for the memory at hand.
//
//   file access        open a regular file without blocking, read it up to its length
//   refusals           the byte limit and the memory a load takes
//   the operations     countRecords, readRecords, loadRecords

#include "device/dat_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <span>

#include "device/large_block.h"
#include "device/sample.h"

namespace trelvo {

namespace {

constexpr std::size_t blockSize = std::size_t{1} << 20;

// --- file access -------------------------------------------------------------------------

// An open regular file and the length it had when it was opened; `fd` is -1 when there is
// none.
class RegularFile {
public:
    explicit RegularFile(const std::string& path) {
        // Examined before opening: opening a device may have effects of its own.
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return;
        }
        // Without blocking, in case a pipe took the name since it was examined.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(fd_);
            fd_ = -1;
        }
        size_ = fd_ >= 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    }
    ~RegularFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    std::int64_t size() const { return size_; }

    // Reads up to `bytes` bytes; fewer only at the end of the file or on a read error.
    std::size_t read(std::uint8_t* into, std::size_t bytes) const {
        std::size_t done = 0;
        while (done < bytes) {
            const ssize_t got = ::read(fd_, into + done, bytes - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// Reads the file from the start, block by block, into the memory that `sink(offset)` offers
// for the bytes from `offset` on, until its length at opening, a read error or an empty
// offer. Returns the number of bytes read.
template <typename Sink>
std::int64_t readAll(const RegularFile& file, Sink&& sink) {
    std::int64_t total = 0;
    while (total < file.size()) {
        const std::span<std::uint8_t> room = sink(total);
        if (room.empty()) {
            return total;
        }
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>({static_cast<std::int64_t>(room.size()),
                                    static_cast<std::int64_t>(blockSize), file.size() - total}));
        const std::size_t got = file.read(room.data(), wanted);
        total += static_cast<std::int64_t>(got);
        if (got < wanted) {
            return total;  // the file shrank, or a read error: what came before counts
        }
    }
    return total;
}

int recordsFor(std::int64_t bytes) {
    return static_cast<int>((bytes + static_cast<std::int64_t>(recordSize) - 1) /
                            static_cast<std::int64_t>(recordSize));
}

static_assert(sizeof(RawRecord) == recordSize, "the store is one contiguous block of bytes");

std::uint8_t* storeBytes(RecordStore& store) {
    return reinterpret_cast<std::uint8_t*>(store.data());
}

void releaseStore(RecordStore& store) { RecordStore().swap(store); }

void reportRefusal(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "%s: not read: %s\n", path.c_str(), why.c_str());
}

// --- refusals ----------------------------------------------------------------------------

std::string tooLarge(std::int64_t byteLimit) {
    return "a recording of " + std::to_string(byteLimit) + " bytes or more is too large";
}

std::string megabytes(std::int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

}  // namespace

std::int64_t loadMemoryNeeded(std::int64_t fileBytes) {
    const auto records =
        static_cast<std::int64_t>(recordsFor(std::max<std::int64_t>(fileBytes, 0)));
    return records * static_cast<std::int64_t>(sizeof(RawRecord) + 2 * sizeof(Sample));
}

std::int64_t availableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    long long kilobytes = 0;
    std::string unit;
    while (meminfo >> name >> kilobytes >> unit) {
        if (name == "MemAvailable:") {
            return static_cast<std::int64_t>(kilobytes) * 1024;
        }
    }
    return -1;
}

std::string loadRefusal(std::int64_t fileBytes, std::int64_t byteLimit, std::int64_t memoryLimit,
                        std::int64_t heldBytes) {
    if (fileBytes >= byteLimit) {
        return tooLarge(byteLimit);
    }
    const std::int64_t available = memoryLimit == systemMemory ? availableMemory() : memoryLimit;
    if (available < 0) {
        return {};  // nothing known about memory: the load is tried
    }
    const std::int64_t needed = loadMemoryNeeded(fileBytes);
    if (needed > available + heldBytes) {
        return "loading it needs " + megabytes(needed) + " of memory and " +
               megabytes(available + heldBytes) + " is available";
    }
    return {};
}

// --- the operations ----------------------------------------------------------------------

RecordStore& recordStore() {
    static RecordStore store;
    return store;
}

int countRecords(const std::string& path, std::int64_t byteLimit) {
    const RegularFile file(path);
    if (!file) {
        return 0;
    }
    if (file.size() >= byteLimit) {
        reportRefusal(path, tooLarge(byteLimit));
        return 0;
    }
    // Only counted, so a smaller block on the stack does.
    std::array<std::uint8_t, 64 * 1024> block;
    return recordsFor(readAll(file, [&](std::int64_t) { return std::span(block); }));
}

void readRecords(const std::string& path, RecordStore& store, std::int64_t byteLimit) {
    const RegularFile file(path);
    if (!file || file.size() >= byteLimit) {
        return;
    }
    // The store was sized from the count; bytes beyond it are not stored.
    const std::size_t capacity = store.size() * recordSize;
    readAll(file, [&](std::int64_t offset) {
        const auto filled = static_cast<std::size_t>(offset);
        return std::span(storeBytes(store) + filled, capacity - filled);
    });
}

int loadRecords(const std::string& path, RecordStore& store, std::int64_t byteLimit,
                std::int64_t memoryLimit) {
    const auto held = static_cast<std::int64_t>(store.capacity() * recordSize);
    store.clear();
    const RegularFile file(path);
    if (!file) {
        releaseStore(store);
        return 0;
    }
    if (const std::string why = loadRefusal(file.size(), byteLimit, memoryLimit, held);
        !why.empty()) {
        reportRefusal(path, why);
        releaseStore(store);
        return 0;
    }
    // Sized from the file's length, so that it is read straight into place; new records are
    // zero-filled, which pads the last one. The room of a much larger earlier file is given
    // back.
    const auto expected = static_cast<std::size_t>(recordsFor(file.size()));
    if (expected < store.capacity() / 2) {
        releaseStore(store);
    }
    reserveLarge(store, expected);
    store.resize(expected);
    const std::int64_t bytes = readAll(file, [&](std::int64_t offset) {
        const auto filled = static_cast<std::size_t>(offset);
        return std::span(storeBytes(store) + filled, store.size() * recordSize - filled);
    });
    const int count = recordsFor(bytes);
    if (count == 0) {
        releaseStore(store);
    } else {
        store.resize(static_cast<std::size_t>(count));
    }
    return count;
}

}  // namespace trelvo
