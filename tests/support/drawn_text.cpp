// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/drawn_text.h"

#include <imgui_internal.h>

#include "platform/font_lookup.h"

namespace trelvo::test {

// ImGui draws each visible glyph as a textured quad of four vertices, top-left first and
// bottom-right third, so a vertex whose UVs and those of the vertex two further on equal a glyph's
// corners marks that glyph. The centre averages those two corners' positions. Adding 3, plus the
// loop's ++i, skips the rest of the quad; any other vertex is passed one at a time. `i + 3 < Size`
// keeps the whole quad within the buffer.
Drawn drawnGlyphs(const ImDrawList& list) {
    const ImFont* font = ImGui::GetFont();
    Drawn out;
    const ImVector<ImDrawVert>& v = list.VtxBuffer;
    for (int i = 0; i + 3 < v.Size; ++i) {
        for (const ImFontGlyph& g : font->Glyphs) {
            if (g.Visible && v[i].uv.x == g.U0 && v[i].uv.y == g.V0 && v[i + 2].uv.x == g.U1 &&
                v[i + 2].uv.y == g.V1) {
                out.glyphs += static_cast<char32_t>(g.Codepoint);
                out.centres.emplace_back((v[i].pos.x + v[i + 2].pos.x) / 2,
                                         (v[i].pos.y + v[i + 2].pos.y) / 2);
                i += 3;
                break;
            }
        }
    }
    return out;
}

std::u32string shownGlyphs() {
    std::u32string text;
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active) text += drawnGlyphs(*w->DrawList).glyphs;
    }
    return text;
}

// Centres are stored at the same indices as glyphs, so the index where the wanted sequence starts
// gives its first glyph's centre; windows are searched in the context's order and the first match
// wins.
std::optional<ImVec2> shownCentre(const std::string& text) {
    const std::u32string wanted = glyphsOf(text);
    for (ImGuiWindow* w : GImGui->Windows) {
        if (!w->Active) continue;
        const Drawn drawn = drawnGlyphs(*w->DrawList);
        const std::size_t at = drawn.glyphs.find(wanted);
        if (at != std::u32string::npos) return drawn.centres[at];
    }
    return std::nullopt;
}

// FindGlyph gives the fallback glyph for a character the font lacks, so the result carries the
// fallback's code point, as drawnGlyphs would see it; invisible glyphs such as space draw no quad,
// so they are left out here as well.
std::u32string glyphsOf(const std::string& text) {
    const ImFont* font = ImGui::GetFont();
    std::u32string out;
    for (const char* s = text.c_str(); *s != '\0';) {
        unsigned int c = 0;
        s += ImTextCharFromUtf8(&c, s, nullptr);
        const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(c));
        if (g->Visible) out += static_cast<char32_t>(g->Codepoint);
    }
    return out;
}

// Each search restarts one place after the last match, so overlaps count: "aa" in "aaa" is found
// at 0 and at 1, giving 2. An empty needle matches at every position, giving haystack.size() + 1.
std::size_t occurrences(const std::u32string& haystack, const std::u32string& needle) {
    std::size_t n = 0;
    for (auto at = haystack.find(needle); at != std::u32string::npos;
         at = haystack.find(needle, at + 1)) {
        ++n;
    }
    return n;
}

bool useUiFont() {
    // Inclusive pairs ending in 0, the same ranges asked of findFontFile so that the chosen file
    // covers each of them; the array is static because the atlas reads it again when it builds its
    // texture.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0400, 0x044F, 0x0451, 0x0451, 0x2014, 0x2014,
                                     0x2026, 0x2026, 0x2116, 0x2116, 0x2192, 0x2192, 0};
    const std::string path = platform::findFontFile("Tahoma", {{0x20, 0xFF},
                                                               {0x400, 0x44F},
                                                               {0x451, 0x451},
                                                               {0x2014, 0x2014},
                                                               {0x2026, 0x2026},
                                                               {0x2116, 0x2116},
                                                               {0x2192, 0x2192}});
    if (path.empty()) return false;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // Clearing the atlas first removes the earlier fonts, so the loaded font becomes the atlas's
    // only font.
    atlas->Clear();
    atlas->AddFontFromFileTTF(path.c_str(), 14.0f, nullptr, ranges);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the atlas texture now, so the glyphs' UV corners exist before the next frame; the
    // pixels themselves are not used.
    atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    return true;
}

}  // namespace trelvo::test
