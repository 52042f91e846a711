// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/font_lookup.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trelvo::platform {
namespace {

TEST(FontLookup, FindsAReadableFontWithCyrillicForTahoma) {
    // Each pair is a range of code points, here Latin-1 from the space on and Cyrillic letters,
    // and the font found must cover them.
    const std::string path = findFontFile("Tahoma", {{0x20, 0xFF}, {0x400, 0x44F}});
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(isReadableFont(path)) << path;
}

TEST(FontLookup, AFontIsReadableOnlyAtAFaceItHolds) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The second argument is a face index: this file is readable at face 0 but not at 1 or -1.
    EXPECT_TRUE(isReadableFont(font));
    EXPECT_FALSE(isReadableFont(font, 1));
    EXPECT_FALSE(isReadableFont(font, -1));
    EXPECT_FALSE(isReadableFont("/nonexistent.ttf"));
    // A missing file and one with no font data are both unreadable.
    EXPECT_FALSE(isReadableFont("/dev/null"));
}

TEST(FontLookup, NoFontCoversUnassignedCodePoints) {
    // When no font covers the range, the result is an empty path, not a fallback font.
    EXPECT_EQ(findFontFile("Tahoma", {{0x10FFF0, 0x10FFFD}}), "");
}

}  // namespace
}  // namespace trelvo::platform
