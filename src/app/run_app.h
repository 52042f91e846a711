// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "app/app_settings.h"

struct GLFWwindow;

namespace trelvo {

// The TrueType font file that the user interface is drawn with: Tahoma, or on a desktop
// without it the closest font that has every glyph of fontGlyphRanges; empty when there is
// none.
std::string uiFontPath();

// The GLFW error callback: one line "GLFW Error %d: %s\n" on standard error.
void reportGlfwError(int error, const char* description);

// Starts GLFW and opens a window titled `title` (of the size initialWindowSize gives for
// `remembered` on the primary monitor) with the GUI on it: the GUI and plotting contexts, the dark
// style, keyboard and gamepad navigation, the GLFW and OpenGL 2 backends and the UI font, sized for
// the window's content scale. The GUI library keeps its layout in guiLayoutFilePath(), or nowhere
// when that folder cannot be made. Returns null, with GLFW released, when GLFW or the window cannot
// be started.
GLFWwindow* startWindow(const char* title, WindowSize remembered = {});

// The start of a frame: the backends' new frames, then the GUI's.
void beginFrame();

// The end of a frame of the window: renders the GUI, clears to the background colour, draws
// and swaps the buffers.
void presentFrame(GLFWwindow* window);

// Releases the GUI backends, the plotting and GUI contexts, the window and GLFW, in that
// order.
void shutDown(GLFWwindow* window);

// The whole process: the remembered choices read (settingsFilePath), start-up, opening
// `paths` as if dropped on the window, the frame loop until the window is closed, the
// choices written back, shut-down. The interface follows the window's content scale.
// Returns 0 after the window was closed, 1 when GLFW or the window cannot be started.
int runApp(const std::vector<std::string>& paths = {});

}  // namespace trelvo
