// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

namespace trelvo::test {

// What a draw list shows as text: the glyphs of the current font that it draws, in drawing
// order, as code points (a character the font lacks shows as the fallback glyph), with the
// centre of each on the screen.
struct Drawn {
    std::u32string glyphs;
    std::vector<ImVec2> centres;
};

Drawn drawnGlyphs(const ImDrawList& list);

// The glyphs that drawing the UTF-8 `text` with the current font produces.
std::u32string glyphsOf(const std::string& text);

// What the active windows of the current context show as text (drawnGlyphs of each), in the
// order of the windows.
std::u32string shownGlyphs();

// The centre of the first glyph of the UTF-8 `text` where an active window draws it; empty
// when none does.
std::optional<ImVec2> shownCentre(const std::string& text);

// How often `needle` stands in `haystack`, overlaps included.
std::size_t occurrences(const std::u32string& haystack, const std::u32string& needle);

// Replaces the current context's fonts with the UI font of the desktop (Cyrillic included)
// at 14 pixels, as the application loads it. Returns false when there is none.
bool useUiFont();

}  // namespace trelvo::test
