// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <imgui.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "datasets/dataset.h"
#include "ui/archive_tab/archive_tab.h"
#include "ui/device_tab/device_tab.h"
#include "ui/graph_panels/workspace.h"

namespace trelvo {

// The check marks of the device menu's two items. Process-wide, false at start, read by
// nothing but their menu items.
extern bool chooseFilesChecked;
extern bool connectChecked;

// The glyphs loaded from the font: Basic Latin, Latin-1, the Cyrillic capitals and small
// letters U+0400..U+044F and the signs of the interface (ё, the dash, the ellipsis, the number
// sign, the arrow); zero-terminated pairs of inclusive ranges.
extern const ImWchar fontGlyphRanges[];

// What the main panel draws inside the device tab, the windows drawn after it, and what the
// device menu's requirement items call.
struct ShellPanels {
    std::function<void()> drawDeviceTab;
    std::function<void(std::size_t)> drawGraphPanel;
    std::function<void()> drawCompareWindow;  // the comparison of rides; none when empty
    // The desktop's open dialog for a requirements file, opened where `current` is: the
    // chosen file, or "" when the user cancels.
    std::function<std::string(const std::string& current)> askForRequirementsFile;
    // The ride tables judge by the requirements file at `path` from now on ("" for none).
    std::function<void(const std::string& path)> useRequirementsFile;
    // The tab «Архив» beside «СОРК-1»; none when empty.
    std::function<void()> drawArchiveTab;
    // Whether the tab «Архив» opened recordings since it was last asked: «СОРК-1» is then
    // brought to the front.
    std::function<bool()> takeRecordingsOpened;
};

// Makes `path` ("" for none) the requirements file chosen in `workspace`, and hands it to
// `panels`.
void chooseRequirementsFile(const ShellPanels& panels, Workspace& workspace,
                            const std::string& path);

// The device tab and the graph panels of `workspace` in the running application, with the
// desktop's folder and open dialogs and the real report export; with `archiveTab`, the tab
// «Архив» of that state, which opens its visits' recordings into `workspace` as the device tab
// opens recordings. A requirements file chosen in
// the menu is loaded once, judges the rides of every panel and is remembered in the settings
// at once, so that the report generator finds it.
ShellPanels applicationPanels(Workspace& workspace, ArchiveTabState* archiveTab = nullptr);

// One frame's main panel: the full-window "Trelvo" panel with the menu bar and the main tab
// bar, in which the panels of the recordings of `workspace` are drawn. `framebufferSize` is
// asked for once per frame, after the panel has been placed.
void drawMainPanel(const ShellPanels& panels, Workspace& workspace,
                   const std::function<ImVec2()>& framebufferSize);

// Writes the pictures of plots asked for in this frame (plot::CaptureNextPlot) from the
// current OpenGL framebuffer, of `framebufferHeight` rows and `framebufferScale` pixels per
// display unit, and tells each its outcome. Call it once the frame is rendered, before the
// buffers are swapped.
void servePlotCaptures(ImVec2 framebufferScale, int framebufferHeight);

// The height of the UI font on a screen of content scale 1.
constexpr float uiFontPixels = 14.0f;

// Loads the UI font from `fontPath` at `pixels` onto the current context's atlas with
// fontGlyphRanges; with an empty path, an unreadable file or one that is no font the
// library can read (platform::isReadableFont), the library's default font is built, scaled
// alike.
// Returns whether the file was loaded.
bool loadUiFont(const char* fontPath, float pixels = uiFontPixels);

// Sizes the interface for a screen of content scale `scale`: the UI font at
// uiFontPixels * scale and the style's sizes scaled from the dark style's. The GL font
// texture must be made again afterwards.
void applyContentScale(const char* fontPath, float scale);

// Opens files and folders given to the window from outside (dropped on it, or named on the
// command line), in order: a folder becomes the chosen folder of `deviceTab`, anything else
// opens as a recording into `dataSets`, each as the device tab itself does. A path that does
// not exist is named on standard error and skipped.
void openPaths(const std::vector<std::string>& paths, DeviceTabState& deviceTab,
               DataSetList& dataSets);

}  // namespace trelvo
