// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace trelvo::test {

// A 68-byte record with the given bytes set at their offsets.
inline std::vector<std::uint8_t> record(
    std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    std::vector<std::uint8_t> r(68, 0);
    for (const auto& [offset, value] : bytes) r.at(offset) = value;
    return r;
}

}  // namespace trelvo::test
