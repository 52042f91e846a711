#pragma once

#include <imgui.h>

#include <cstddef>
#include <functional>

#include "datasets/dataset.h"

namespace trelvo {

// The check marks of the device menu's two items. Process-wide, false at start, read by
// nothing but their menu items.
extern bool chooseFilesChecked;
extern bool connectChecked;

// The glyphs loaded from the font: Basic Latin, Latin-1, the Cyrillic capitals and small
// letters U+0400..U+044F and the ellipsis; zero-terminated pairs of inclusive ranges.
extern const ImWchar fontGlyphRanges[];

// What the main panel draws inside the device tab.
struct ShellPanels {
    std::function<void()> drawDeviceTab;
    std::function<void(std::size_t)> drawGraphPanel;
};

// The device tab and the graph panels of the running application, with the desktop's
// folder dialog and the real report export.
ShellPanels applicationPanels();

// One frame's main panel: the full-window "Trelvo" panel with the menu bar and the main tab
// bar. `framebufferSize` is asked for once per frame, after the panel has been placed.
void drawMainPanel(const ShellPanels& panels, DataSetList& dataSets,
                   const std::function<ImVec2()>& framebufferSize);

// Writes the pictures of plots asked for in this frame (plot::CaptureNextPlot) from the
// current OpenGL framebuffer, of `framebufferHeight` rows and `framebufferScale` pixels per
// display unit, and tells each its outcome. Call it once the frame is rendered, before the
// buffers are swapped.
void servePlotCaptures(ImVec2 framebufferScale, int framebufferHeight);

// Loads the 14-pixel UI font from `fontPath` onto the current context's atlas with
// fontGlyphRanges; with an empty or unreadable path the library's default font is built.
// Returns whether the file was loaded.
bool loadUiFont(const char* fontPath);

}  // namespace trelvo
