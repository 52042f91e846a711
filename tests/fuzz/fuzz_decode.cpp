// Any byte string is a recording: it decodes into finite values and the motion computation
// runs on it, without crashing or reading out of bounds.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/dat_reader.h"
#include "device/decode.h"
#include "device/motion.h"

namespace {

// A file in memory, opened by the reader through its /proc path like any other file.
int memoryFile() {
    static const int fd = ::memfd_create("fuzz-recording", 0);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = memoryFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    const auto decoded = trelvo::decodeFile(path);
    const std::size_t records = (size + trelvo::recordSize - 1) / trelvo::recordSize;
    if (decoded.size() != records || trelvo::recordStore().size() != records ||
        trelvo::countRecords(path) != static_cast<int>(records)) {
        std::abort();
    }
    for (const trelvo::Sample& s : decoded) {
        for (const float v : s.values) {
            if (!std::isfinite(v)) std::abort();
        }
    }
    const auto motion = trelvo::computeMotion(decoded);
    if (motion.size() != decoded.size()) std::abort();
    for (std::size_t i = 0; i < motion.size(); ++i) {
        if (motion[i][trelvo::Sample::time] != decoded[i][trelvo::Sample::time] ||
            !std::isfinite(motion[i][trelvo::Sample::computedSpeed])) {
            std::abort();
        }
    }
    return 0;
}
