#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trelvo::platform {

// A font file of `family`, or of the closest family that the desktop substitutes for it,
// that has a glyph for every code point in `ranges` (pairs of inclusive bounds). Empty when
// the desktop knows no such font.
std::string findFontFile(const std::string& family,
                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges);

}  // namespace trelvo::platform
