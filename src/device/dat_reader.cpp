#include "device/dat_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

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

// Reads the whole file into the memory that `sink(offset, room)` provides, block by block, stopping
// at the end, at a read error or at `byteLimit`. Returns the bytes read, or -1 when the
// file reached the limit.
template <typename Sink>
std::int64_t readAll(std::FILE* file, std::int64_t byteLimit, Sink&& sink) {
    std::int64_t total = 0;
    for (;;) {
        const std::int64_t room = std::min<std::int64_t>(blockSize, byteLimit - total);
        if (room <= 0) {
            // The limit is reached; the file is refused when there is even one byte more.
            std::uint8_t probe = 0;
            return std::fread(&probe, 1, 1, file) == 1 ? -1 : total;
        }
        std::uint8_t* target = sink(total, static_cast<std::size_t>(room));
        const std::size_t got = std::fread(target, 1, static_cast<std::size_t>(room), file);
        total += static_cast<std::int64_t>(got);
        if (got < static_cast<std::size_t>(room)) {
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
    if (sizeHint(file.get()) >= byteLimit) {
        reportTooLarge(path, byteLimit);
        return 0;
    }
    std::vector<std::uint8_t> block(blockSize);
    const std::int64_t bytes =
        readAll(file.get(), byteLimit, [&](std::int64_t, std::size_t) { return block.data(); });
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
    auto* bytes = reinterpret_cast<std::uint8_t*>(store.data());
    const std::size_t capacity =
        std::min<std::size_t>(store.size() * recordSize, static_cast<std::size_t>(byteLimit));
    std::size_t total = 0;
    while (total < capacity) {
        const std::size_t room = std::min(blockSize, capacity - total);
        const std::size_t got = std::fread(bytes + total, 1, room, file.get());
        total += got;
        if (got < room) {
            break;  // end of file or a read error: what came before stays
        }
    }
}

int loadRecords(const std::string& path, RecordStore& store, std::int64_t byteLimit) {
    File file = openForReading(path);
    if (!file) {
        store.clear();
        return 0;
    }
    const std::int64_t hint = sizeHint(file.get());
    if (hint >= byteLimit) {
        reportTooLarge(path, byteLimit);
        store.clear();
        return 0;
    }
    store.clear();
    store.reserve(static_cast<std::size_t>(recordsFor(hint)) + 1);
    const std::int64_t bytes =
        readAll(file.get(), byteLimit, [&](std::int64_t offset, std::size_t room) {
            const auto needed =
                static_cast<std::size_t>(recordsFor(offset + static_cast<std::int64_t>(room)));
            if (store.size() < needed) {
                store.resize(needed);  // new records are zero-filled
            }
            return reinterpret_cast<std::uint8_t*>(store.data()) + offset;
        });
    if (bytes < 0) {
        reportTooLarge(path, byteLimit);
        store.clear();
        return 0;
    }
    const int count = recordsFor(bytes);
    store.resize(static_cast<std::size_t>(count));
    // A block may have grown the store past the end of the file; zero the last record's tail.
    if (count > 0) {
        const std::size_t used = static_cast<std::size_t>(bytes) % recordSize;
        if (used != 0) {
            std::fill(store.back().begin() + static_cast<std::ptrdiff_t>(used), store.back().end(),
                      0);
        }
    }
    return count;
}

}  // namespace trelvo
