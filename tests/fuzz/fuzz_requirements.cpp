// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes as a requirements file. It is read or refused with its file
// and a line, never more than one line; what is read holds only limits a ride can be judged
// by.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "acceptance/requirements.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const trelvo::acceptance::LoadedRequirements loaded =
        trelvo::acceptance::parseRequirements(text, "fuzz.toml");
    if (!loaded.requirements) {
        if (!loaded.error.starts_with("fuzz.toml:") || loaded.error.starts_with("fuzz.toml:0:") ||
            loaded.error.find('\n') != std::string::npos) {
            std::abort();
        }
        return 0;
    }
    const trelvo::acceptance::Requirements& r = *loaded.requirements;
    if (r.limits.empty() || r.name.empty()) std::abort();
    for (const trelvo::acceptance::Limit& limit : r.limits) {
        if (limit.figure == nullptr || (!limit.minimum && !limit.maximum)) std::abort();
        for (const auto& value : {limit.minimum, limit.maximum}) {
            if (value && (!std::isfinite(*value) || (*value < 0 && !limit.figure->canBeNegative))) {
                std::abort();
            }
        }
        if (limit.minimum && limit.maximum && *limit.minimum > *limit.maximum) std::abort();
    }
    return 0;
}
