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

// The glyphs loaded from the font: Basic Latin, Latin-1 and the Cyrillic capitals and
// small letters U+0400..U+044F; zero-terminated pairs of inclusive ranges.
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

// Loads the 14-pixel UI font from `fontPath` onto the current context's atlas with
// fontGlyphRanges; with an empty path, an unreadable file or one that is no font the
// library can read (platform::isReadableFont), the library's default font is built.
// Returns whether the file was loaded.
bool loadUiFont(const char* fontPath);

}  // namespace trelvo
