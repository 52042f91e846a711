// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

// Linux 5.14 and later; older kernels refuse it, which is harmless.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace trelvo {

void prefaultLargeBlock(void* data, std::size_t bytes) {
    if (bytes < largeBlockBytes) {
        return;
    }
    // madvise works on whole pages: only the pages that lie entirely inside the block.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (last <= first) {
        return;
    }
    void* start = reinterpret_cast<void*>(first);
    const std::size_t length = last - first;
    ::madvise(start, length, MADV_HUGEPAGE);
    ::madvise(start, length, MADV_POPULATE_WRITE);
}

}  // namespace trelvo
