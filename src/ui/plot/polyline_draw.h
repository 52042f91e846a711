// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Putting a line's points into a draw list.

#include <imgui.h>

#include <vector>

namespace trelvo::plot {

// Draws the open polyline through `count` points into `list`, with the same vertices and
// indices as list.AddPolyline(points, count, color, 0, thickness) makes. Thick anti-aliased
// lines drawn with the font atlas's line texture, which is how plot lines are drawn, are
// written straight into the list without the library's scratch buffers, four points at a time;
// any other line goes through AddPolyline.
void drawPolyline(ImDrawList& list, const ImVec2* points, int count, ImU32 color, float thickness);

// The vertices and indices that one frame drew for a line, kept so that a later frame whose
// line has the same points and looks puts them into its draw list as they are: a copy instead
// of the work of making them. Between begin() and end() the line is drawn as usual; end()
// keeps what was added to the list, from the second time the same points are drawn on (clear()
// says that they changed). A line whose drawing made the list start a new vertex offset is not
// kept.
class DrawnLine {
public:
    // Whether what is kept was drawn in this colour and width into a list with the settings
    // and texture that `list` has now.
    bool matches(const ImDrawList& list, ImU32 color, float thickness) const;
    void begin(const ImDrawList& list, ImU32 color, float thickness);
    void end(const ImDrawList& list, int points);
    // Adds what is kept to `list`.
    void replay(ImDrawList& list) const;
    void clear();
    int points() const { return points_; }

private:
    struct Looks {
        ImU32 color = 0;
        float thickness = 0;
        ImDrawListFlags flags = 0;
        float fringeScale = 0;
        ImTextureID texture = nullptr;
        ImVec2 uvWhite;
        ImVec4 uvLines;
        bool operator==(const Looks& o) const;
    };
    static Looks looksOf(const ImDrawList& list, ImU32 color, float thickness);

    bool kept_ = false;
    bool drawnBefore_ = false;  // the points were drawn since the last clear()
    bool recording_ = false;    // between begin() and end(), keeping what is drawn
    Looks looks_;
    int points_ = 0;
    std::vector<ImDrawVert> vertices_;
    std::vector<ImDrawIdx> indices_;  // counted from the line's first vertex
    // Where the line began in the list being drawn into, between begin() and end().
    int vertexStart_ = 0;
    int indexStart_ = 0;
    unsigned int baseStart_ = 0;
    int commandsStart_ = 0;
};

}  // namespace trelvo::plot
