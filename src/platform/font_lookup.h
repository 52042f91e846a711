// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trelvo::platform {

// A font file of `family`, or of the closest family that the desktop substitutes for it,
// that has a glyph for every code point in `ranges` (pairs of inclusive bounds) and that
// the GUI's font loader can read (isReadableFont, first face). Empty when the desktop knows
// no such font.
std::string findFontFile(const std::string& family,
                         const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges);

// Whether face `faceIndex` of the file at `path` is a TrueType or OpenType font that the
// GUI's font loader (stb_truetype) reads: its table directory and every table lie within
// the file, and the loader accepts the face. The loader itself trusts its input and stops
// the program on a font it cannot use, so anything else is kept from it: bitmap and Type 1
// fonts, WOFF, truncated or broken files, a face the file does not hold.
bool isReadableFont(const std::string& path, int faceIndex = 0);

}  // namespace trelvo::platform
