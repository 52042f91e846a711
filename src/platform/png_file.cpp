// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/png_file.h"

#include <GL/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "system/atomic_file.h"

namespace trelvo::platform {

bool writePng(const std::string& path, int width, int height, const unsigned char* rgba,
              std::string& error) {
    // Rejecting empty sizes keeps the stride width * 4 positive and the encoder away from an empty
    // picture.
    if (width <= 0 || height <= 0) {
        error = "the picture is empty";
        return false;
    }
    return writeFileAtomically(
        path,
        [&](std::ostream& out) {
            // A capture-less lambda converts to the plain function pointer stb expects, and each
            // encoded piece goes straight into the temporary file's stream.
            const auto put = [](void* context, void* data, int size) {
                static_cast<std::ostream*>(context)->write(static_cast<const char*>(data), size);
            };
            // Rows are packed, four bytes per pixel; success needs both the encoder and the
            // stream.
            return stbi_write_png_to_func(put, &out, width, height, 4, rgba, width * 4) != 0 &&
                   out.good();
        },
        error);
}

bool saveFramebufferPng(int x, int y, int width, int height, int framebufferHeight,
                        const std::string& path, std::string& error) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The clip comes before x and y are raised to zero, so the width shrinks correctly: x = -10
    // and width = 100 in a 50-wide viewport give right 50, x 0, width 50.
    const int right = std::min(x + width, static_cast<int>(viewport[2]));
    const int bottom = std::min(y + height, framebufferHeight);
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = right - x;
    height = bottom - y;
    if (width <= 0 || height <= 0) {
        error = "the plot is outside the window";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    // Alignment 1 packs rows without padding, matching the row size of width * 4 used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer holds the rendered frame; the bottom row's index counted from below is
    // framebufferHeight - bottom, e.g. 600 - (100 + 200) = 300.
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom.
    glReadPixels(x, framebufferHeight - bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    if (glGetError() != GL_NO_ERROR) {
        error = "the window's pixels could not be read";
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> line(row);
    // Swapping rows from both ends turns the bottom-first rows into top-first rows; the middle row
    // of an odd height stays in place.
    for (int top = 0, low = height - 1; top < low; ++top, --low) {
        unsigned char* a = pixels.data() + row * static_cast<std::size_t>(top);
        unsigned char* b = pixels.data() + row * static_cast<std::size_t>(low);
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    // The window's pixels are opaque whatever alpha the frame left behind.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    return writePng(path, width, height, pixels.data(), error);
}

}  // namespace trelvo::platform
