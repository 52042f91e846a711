// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace trelvo {

// Smaller blocks are left to the allocator's usual ways.
inline constexpr std::size_t largeBlockBytes = std::size_t{4} << 20;

// Asks the system to back the memory of a large, freshly allocated block with huge pages
// and to map it in with one call, instead of taking one page fault per 4 KiB page on first
// touch; for a recording of a million samples this is most of the time a load takes. Only
// a hint: the content is unchanged, and a system that knows neither request ignores them.
void prefaultLargeBlock(void* data, std::size_t bytes);

// Reserves room for `count` elements; new room of a large block is prefaulted.
template <typename T>
void reserveLarge(std::vector<T>& v, std::size_t count) {
    if (count <= v.capacity()) {
        return;
    }
    v.reserve(count);
    if (count * sizeof(T) >= largeBlockBytes) {
        prefaultLargeBlock(v.data(), count * sizeof(T));
    }
}

}  // namespace trelvo
