// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace trelvo {

// A block of at least one huge page (2 MiB on x86-64); smaller blocks are left to the
// allocator's usual ways. The arrays of single floats that a recording of a million samples
// is analysed from (4 MB each) are large blocks.
inline constexpr std::size_t largeBlockBytes = std::size_t{2} << 20;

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

// Makes `v` hold `count` elements, those it gains value-initialised, in room taken as
// reserveLarge takes it; room it has already is kept, so that an array sized again for the
// next recording touches no fresh memory.
template <typename T>
void resizeLarge(std::vector<T>& v, std::size_t count) {
    reserveLarge(v, count);
    v.resize(count);
}

}  // namespace trelvo
