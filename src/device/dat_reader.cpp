#include "device/dat_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <span>

#include "device/large_block.h"

namespace trelvo {

namespace {

constexpr std::size_t blockSize = std::size_t{1} << 20;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file or anything else that reads as bytes; a folder reads as nothing.
File openForReading(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return nullptr;
    }
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        return nullptr;
    }
    std::setvbuf(file.get(), nullptr, _IONBF, 0);  // every read is a large block already
    return file;
}

std::int64_t sizeHint(std::FILE* file) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        return static_cast<std::int64_t>(info.st_size);
    }
    return 0;
}

void reportTooLarge(const std::string& path, std::int64_t byteLimit) {
    std::fprintf(stderr, "%s: not read: a recording of %lld bytes or more is too large\n",
                 path.c_str(), static_cast<long long>(byteLimit));
}

int recordsFor(std::int64_t bytes) {
    return static_cast<int>((bytes + static_cast<std::int64_t>(recordSize) - 1) /
                            static_cast<std::int64_t>(recordSize));
}

static_assert(sizeof(RawRecord) == recordSize, "the store is one contiguous block of bytes");

std::uint8_t* storeBytes(RecordStore& store) {
    return reinterpret_cast<std::uint8_t*>(store.data());
}

// Reads the file from the start, block by block, into the memory that `sink(offset)` offers
// for the bytes from `offset` on, until the end of the file, a read error, an empty offer,
// or `byteLimit`. Returns the number of bytes read, or -1 when the file holds `byteLimit`
// bytes or more.
template <typename Sink>
std::int64_t readAll(std::FILE* file, std::int64_t byteLimit, Sink&& sink) {
    std::int64_t total = 0;
    for (;;) {
        if (total >= byteLimit) {
            std::uint8_t probe = 0;
            return std::fread(&probe, 1, 1, file) == 1 ? -1 : total;
        }
        const std::span<std::uint8_t> room = sink(total);
        if (room.empty()) {
            return total;
        }
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>({static_cast<std::int64_t>(room.size()),
                                    static_cast<std::int64_t>(blockSize), byteLimit - total}));
        const std::size_t got = std::fread(room.data(), 1, wanted, file);
        total += static_cast<std::int64_t>(got);
        if (got < wanted) {
            return total;  // end of file or a read error: what came before counts
        }
    }
}

}  // namespace

RecordStore& recordStore() {
    static RecordStore store;
    return store;
}

int countRecords(const std::string& path, std::int64_t byteLimit) {
    File file = openForReading(path);
    if (!file) {
        return 0;
    }
    std::int64_t bytes = -1;
    if (sizeHint(file.get()) < byteLimit) {
        // Only counted, so a smaller block on the stack does.
        std::array<std::uint8_t, 64 * 1024> block;
        bytes = readAll(file.get(), byteLimit, [&](std::int64_t) { return std::span(block); });
    }
    if (bytes < 0) {
        reportTooLarge(path, byteLimit);
        return 0;
    }
    return recordsFor(bytes);
}

void readRecords(const std::string& path, RecordStore& store, std::int64_t byteLimit) {
    File file = openForReading(path);
    if (!file || sizeHint(file.get()) >= byteLimit) {
        return;
    }
    // The store was sized from the count; bytes beyond it are not stored.
    const std::size_t capacity = store.size() * recordSize;
    readAll(file.get(), byteLimit, [&](std::int64_t offset) {
        const auto filled = static_cast<std::size_t>(offset);
        return std::span(storeBytes(store) + filled, capacity - filled);
    });
}

int loadRecords(const std::string& path, RecordStore& store, std::int64_t byteLimit) {
    store.clear();
    File file = openForReading(path);
    if (!file) {
        return 0;
    }
    const std::int64_t hint = sizeHint(file.get());
    std::int64_t bytes = -1;
    if (hint < byteLimit) {
        // Sized from the file's length and one byte more, so that a regular file is read
        // straight into place and its end is seen without growing the store; a file that
        // grows meanwhile, or one without a length, makes the store grow as it is read. New
        // records are zero-filled, which pads the last one. The room of a much larger
        // earlier file is given back.
        const auto expected = static_cast<std::size_t>(recordsFor(hint + 1));
        if (expected < store.capacity() / 2) {
            RecordStore().swap(store);
        }
        reserveLarge(store, expected);
        store.resize(expected);
        bytes = readAll(file.get(), byteLimit, [&](std::int64_t offset) {
            const auto filled = static_cast<std::size_t>(offset);
            if (filled == store.size() * recordSize) {
                store.resize(store.size() + blockSize / recordSize + 1);
            }
            return std::span(storeBytes(store) + filled, store.size() * recordSize - filled);
        });
    }
    if (bytes < 0) {
        reportTooLarge(path, byteLimit);
        store.clear();
        return 0;
    }
    const int count = recordsFor(bytes);
    store.resize(static_cast<std::size_t>(count));
    return count;
}

}  // namespace trelvo
