// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/png_file.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace trelvo::platform {
namespace {

namespace fs = std::filesystem;

TEST(PngFile, WritesThePixelsTopRowFirstAndLeavesNothingWhenItFails) {
    // The process id in the name keeps concurrent runs from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("trelvo-png-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 3 x 2: a red, green, blue top row over a white, black, grey one.
    const std::vector<unsigned char> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                             0,   0, 255, 255, 255, 255, 255, 255,
                                             0,   0, 0,   255, 128, 128, 128, 255};
    const fs::path file = dir / "plot.png";
    std::string error;
    ASSERT_TRUE(writePng(file.string(), 3, 2, rgba.data(), error)) << error;
    int w = 0;
    int h = 0;
    int channels = 0;
    // Asking for 4 channels makes the result RGBA like the input, so the rows and their order
    // compare byte for byte.
    unsigned char* read = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<unsigned char>(read, read + rgba.size()), rgba);
    stbi_image_free(read);

    const fs::path missing = dir / "no such folder" / "plot.png";
    // A missing parent folder makes the write fail and set an error.
    EXPECT_FALSE(writePng(missing.string(), 3, 2, rgba.data(), error));
    EXPECT_FALSE(error.empty());
    // A zero width is refused.
    EXPECT_FALSE(writePng((dir / "empty.png").string(), 0, 2, rgba.data(), error));
    // Neither failed call leaves a file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "only plot.png";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace trelvo::platform
