#pragma once

#include <string>
#include <vector>

struct GLFWwindow;

namespace trelvo {

// The TrueType font file that the user interface is drawn with: Tahoma, or on a desktop
// without it the closest font that has every glyph of fontGlyphRanges; empty when there is
// none.
std::string uiFontPath();

// The GLFW error callback: one line "GLFW Error %d: %s\n" on standard error.
void reportGlfwError(int error, const char* description);

// The end of a frame of the window: renders the GUI, clears to the background colour, draws
// and swaps the buffers.
void presentFrame(GLFWwindow* window);

// Releases the GUI backends, the plotting and GUI contexts, the window and GLFW, in that
// order.
void shutDown(GLFWwindow* window);

// The whole process: start-up, opening `paths` as if dropped on the window, the frame loop
// until the window is closed, shut-down. The interface follows the window's content scale.
// Returns 0 after the window was closed, 1 when GLFW or the window cannot be started.
int runApp(const std::vector<std::string>& paths = {});

}  // namespace trelvo
