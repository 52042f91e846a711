#include "platform/font_lookup.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trelvo::platform {
namespace {

TEST(FontLookup, FindsAReadableFontWithCyrillicForTahoma) {
    const std::string path = findFontFile("Tahoma", {{0x20, 0xFF}, {0x400, 0x44F}});
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::ifstream(path).good()) << path;
}

TEST(FontLookup, NoFontCoversUnassignedCodePoints) {
    EXPECT_EQ(findFontFile("Tahoma", {{0x10FFF0, 0x10FFFD}}), "");
}

}  // namespace
}  // namespace trelvo::platform
