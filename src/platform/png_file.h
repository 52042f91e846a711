// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvo::platform {

// Writes `width` x `height` RGBA pixels, rows from the top, as a PNG file at `path` through
// a temporary file (writeFileAtomically): a failure leaves no partial file and puts the
// reason in `error`.
bool writePng(const std::string& path, int width, int height, const unsigned char* rgba,
              std::string& error);

// Reads the rectangle whose top-left pixel is (x, y), counted from the top-left corner of
// the current OpenGL context's framebuffer of `framebufferHeight` rows, once the frame has
// been rendered into it, and writes it with writePng. The part outside the framebuffer is
// cut off.
bool saveFramebufferPng(int x, int y, int width, int height, int framebufferHeight,
                        const std::string& path, std::string& error);

}  // namespace trelvo::platform
