// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/polyline_draw.h"

#include <imgui_internal.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trelvo::plot {

namespace {

// The unit normal of the segment from `a` to `b`, on its left in screen coordinates; zero
// for a segment of no length.
ImVec2 segmentNormal(ImVec2 a, ImVec2 b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > 0.0f) {
        const float inverse = ImRsqrt(d2);
        dx *= inverse;
        dy *= inverse;
    }
    return {dy, -dx};
}

// The offset of a joint's outer vertices from the joint: the mean of the normals of the
// segments on either side, lengthened so that the line keeps its width around the bend (up
// to ten times, at the sharpest bends), times half the drawn width.
ImVec2 jointOffset(ImVec2 before, ImVec2 after, float half) {
    float x = (before.x + after.x) * 0.5f;
    float y = (before.y + after.y) * 0.5f;
    const float d2 = x * x + y * y;
    if (d2 > 0.000001f) {
        const float inverse = std::min(1.0f / d2, 100.0f);
        x *= inverse;
        y *= inverse;
    }
    return {x * half, y * half};
}

}  // namespace

void drawPolyline(ImDrawList& list, const ImVec2* points, int count, ImU32 color, float thickness) {
    if (count < 2) {
        return;
    }
    const float width = std::max(thickness, 1.0f);
    const int whole = static_cast<int>(width);
    const bool textured = (list.Flags & ImDrawListFlags_AntiAliasedLines) != 0 &&
                          (list.Flags & ImDrawListFlags_AntiAliasedLinesUseTex) != 0 &&
                          whole < IM_DRAWLIST_TEX_LINES_WIDTH_MAX &&
                          width - static_cast<float>(whole) <= 0.00001f &&
                          list._FringeScale == 1.0f;
    if (!textured) {
        list.AddPolyline(points, count, color, 0, thickness);
        return;
    }
    // Two vertices a point, either side of it at the line's half width and one pixel of
    // fringe, whose texture coordinates pick the anti-aliased profile of the width from the
    // atlas; two triangles a segment.
    const ImVec4 uvs = list._Data->TexUvLines[whole];
    const ImVec2 uvLeft(uvs.x, uvs.y);
    const ImVec2 uvRight(uvs.z, uvs.w);
    const float half = width * 0.5f + 1.0f;
    const int segments = count - 1;
    list.PrimReserve(segments * 6, count * 2);
    ImDrawVert* vertex = list._VtxWritePtr;
    ImDrawIdx* index = list._IdxWritePtr;
    const unsigned int base = list._VtxCurrentIdx;

    const auto put = [&](ImVec2 at, ImVec2 offset) {
        vertex[0].pos = ImVec2(at.x + offset.x, at.y + offset.y);
        vertex[0].uv = uvLeft;
        vertex[0].col = color;
        vertex[1].pos = ImVec2(at.x - offset.x, at.y - offset.y);
        vertex[1].uv = uvRight;
        vertex[1].col = color;
        vertex += 2;
    };
    ImVec2 normal = segmentNormal(points[0], points[1]);
    put(points[0], ImVec2(normal.x * half, normal.y * half));
    int i = 1;
#if defined(__SSE2__)
    // Joints i .. i + 3 four at a time, from the normals of segments i .. i + 3 and the one
    // before them; the same arithmetic lane by lane.
    {
        const __m128 zero = _mm_setzero_ps();
        const __m128 tiny = _mm_set1_ps(0.000001f);
        const __m128 longest = _mm_set1_ps(100.0f);
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 halves = _mm_set1_ps(0.5f);
        const __m128 halfWidth = _mm_set1_ps(half);
        // What follows each vertex's position: its texture coordinates, its colour and four
        // bytes that the next vertex's position overwrites. Each vertex is two stores, its
        // position and these 16 bytes, with no shuffling of the two together.
        static_assert(offsetof(ImDrawVert, uv) == 8 && offsetof(ImDrawVert, col) == 16 &&
                          sizeof(ImDrawVert) == 20,
                      "ImDrawVert is pos, uv, col");
        const auto tail = [color](ImVec2 uv) {
            const auto bits = [](float f) { return std::bit_cast<int>(f); };
            return _mm_castsi128_ps(
                _mm_setr_epi32(bits(uv.x), bits(uv.y), static_cast<int>(color), 0));
        };
        const __m128 tailLeft = tail(uvLeft);
        const __m128 tailRight = tail(uvRight);
        __m128 lastX = _mm_set1_ps(normal.x);  // lane 3: the normal of segment i - 1
        __m128 lastY = _mm_set1_ps(normal.y);
        for (; i + 4 < count; i += 4) {
            const auto* from = reinterpret_cast<const float*>(points + i);
            const __m128 a0 = _mm_loadu_ps(from);
            const __m128 a1 = _mm_loadu_ps(from + 4);
            const __m128 b0 = _mm_loadu_ps(from + 2);
            const __m128 b1 = _mm_loadu_ps(from + 6);
            const __m128 ax = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 ay = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 bx = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(2, 0, 2, 0));
            const __m128 by = _mm_shuffle_ps(b0, b1, _MM_SHUFFLE(3, 1, 3, 1));
            // The normals of segments i .. i + 3. A segment too short for its d2 to be above
            // zero gets the normal zero, where AddPolyline keeps (dy, -dx) as they are: at
            // most a float's underflow away from zero, which moves no vertex.
            const __m128 dx = _mm_sub_ps(bx, ax);
            const __m128 dy = _mm_sub_ps(by, ay);
            const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
            const __m128 inverse = _mm_and_ps(_mm_cmpgt_ps(d2, zero), _mm_rsqrt_ps(d2));
            const __m128 nx = _mm_mul_ps(dy, inverse);
            const __m128 ny = _mm_sub_ps(zero, _mm_mul_ps(dx, inverse));
            // The normals of segments i - 1 .. i + 2: lane 3 of the last ones, then these.
            const auto before = [](__m128 last, __m128 these) {
                const __m128 ends = _mm_shuffle_ps(last, these, _MM_SHUFFLE(0, 0, 3, 3));
                return _mm_shuffle_ps(ends, these, _MM_SHUFFLE(2, 1, 2, 0));
            };
            const __m128 px = before(lastX, nx);
            const __m128 py = before(lastY, ny);
            lastX = nx;
            lastY = ny;
            __m128 ox = _mm_mul_ps(_mm_add_ps(px, nx), halves);
            __m128 oy = _mm_mul_ps(_mm_add_ps(py, ny), halves);
            const __m128 m2 = _mm_add_ps(_mm_mul_ps(ox, ox), _mm_mul_ps(oy, oy));
            const __m128 bent = _mm_cmpgt_ps(m2, tiny);
            const __m128 scale =
                _mm_or_ps(_mm_and_ps(bent, _mm_min_ps(_mm_div_ps(one, m2), longest)),
                          _mm_andnot_ps(bent, one));
            ox = _mm_mul_ps(_mm_mul_ps(ox, scale), halfWidth);
            oy = _mm_mul_ps(_mm_mul_ps(oy, scale), halfWidth);
            // Either side of points i .. i + 3.
            const __m128 leftX = _mm_add_ps(ax, ox);
            const __m128 leftY = _mm_add_ps(ay, oy);
            const __m128 rightX = _mm_sub_ps(ax, ox);
            const __m128 rightY = _mm_sub_ps(ay, oy);
            const __m128 left01 = _mm_unpacklo_ps(leftX, leftY);  // x0 y0 x1 y1
            const __m128 left23 = _mm_unpackhi_ps(leftX, leftY);
            const __m128 right01 = _mm_unpacklo_ps(rightX, rightY);
            const __m128 right23 = _mm_unpackhi_ps(rightX, rightY);
            // Point p's two vertices, their positions the low or the upper half of `left` and
            // `right`, in vertex order, each tail before the next vertex's position; the last
            // tail reaches into the vertex of point i + 4, which is written after it.
            const auto vertices = [&](int p, __m128 left, __m128 right, bool upper) {
                constexpr int kFloats = sizeof(ImDrawVert) / sizeof(float);
                float* at = reinterpret_cast<float*>(vertex + 2 * p);
                const auto position = [upper](float* to, __m128 side) {
                    if (upper) {
                        _mm_storeh_pi(reinterpret_cast<__m64*>(to), side);
                    } else {
                        _mm_storel_pi(reinterpret_cast<__m64*>(to), side);
                    }
                };
                position(at, left);
                _mm_storeu_ps(at + 2, tailLeft);
                position(at + kFloats, right);
                _mm_storeu_ps(at + kFloats + 2, tailRight);
            };
            vertices(0, left01, right01, false);
            vertices(1, left01, right01, true);
            vertices(2, left23, right23, false);
            vertices(3, left23, right23, true);
            vertex += 8;
        }
        if (i > 1) {
            normal = ImVec2(_mm_cvtss_f32(_mm_shuffle_ps(lastX, lastX, _MM_SHUFFLE(3, 3, 3, 3))),
                            _mm_cvtss_f32(_mm_shuffle_ps(lastY, lastY, _MM_SHUFFLE(3, 3, 3, 3))));
        }
    }
#endif
    for (; i < count; ++i) {
        const ImVec2 next = i < segments ? segmentNormal(points[i], points[i + 1]) : normal;
        put(points[i], jointOffset(normal, next, half));
        normal = next;
    }
    int s = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(ImDrawIdx) == 2) {
        // Four segments' triangles a time: 24 indices, three registers.
        const __m128i pattern[3] = {_mm_setr_epi16(2, 0, 1, 3, 1, 2, 4, 2),
                                    _mm_setr_epi16(3, 5, 3, 4, 6, 4, 5, 7),
                                    _mm_setr_epi16(5, 6, 8, 6, 7, 9, 7, 8)};
        __m128i first = _mm_set1_epi16(static_cast<short>(base));
        const __m128i eight = _mm_set1_epi16(8);
        for (; s + 4 <= segments; s += 4) {
            for (int k = 0; k < 3; ++k) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(index + 8 * k),
                                 _mm_add_epi16(first, pattern[k]));
            }
            first = _mm_add_epi16(first, eight);
            index += 24;
        }
    }
#endif
    for (; s < segments; ++s) {
        const auto a = static_cast<ImDrawIdx>(base + 2 * static_cast<unsigned int>(s));
        const auto b = static_cast<ImDrawIdx>(a + 2);
        index[0] = b;
        index[1] = a;
        index[2] = static_cast<ImDrawIdx>(a + 1);
        index[3] = static_cast<ImDrawIdx>(b + 1);
        index[4] = static_cast<ImDrawIdx>(a + 1);
        index[5] = b;
        index += 6;
    }
    list._VtxWritePtr = vertex;
    list._IdxWritePtr = index;
    list._VtxCurrentIdx = base + static_cast<unsigned int>(count * 2);
}

bool DrawnLine::Looks::operator==(const Looks& o) const {
    return color == o.color && thickness == o.thickness && flags == o.flags &&
           fringeScale == o.fringeScale && texture == o.texture && uvWhite.x == o.uvWhite.x &&
           uvWhite.y == o.uvWhite.y && uvLines.x == o.uvLines.x && uvLines.y == o.uvLines.y &&
           uvLines.z == o.uvLines.z && uvLines.w == o.uvLines.w;
}

DrawnLine::Looks DrawnLine::looksOf(const ImDrawList& list, ImU32 color, float thickness) {
    Looks looks;
    looks.color = color;
    looks.thickness = thickness;
    looks.flags = list.Flags;
    looks.fringeScale = list._FringeScale;
    looks.texture = list._CmdHeader.TextureId;
    looks.uvWhite = list._Data->TexUvWhitePixel;
    const int whole = std::clamp(static_cast<int>(thickness), 0, IM_DRAWLIST_TEX_LINES_WIDTH_MAX);
    looks.uvLines = list._Data->TexUvLines[whole];
    return looks;
}

bool DrawnLine::matches(const ImDrawList& list, ImU32 color, float thickness) const {
    return kept_ && looks_ == looksOf(list, color, thickness);
}

void DrawnLine::begin(const ImDrawList& list, ImU32 color, float thickness) {
    // Points drawn for the first time are not kept: while the view pans, they are new in every
    // frame, and keeping them would only add a copy to each frame.
    const bool drawnBefore = drawnBefore_;
    clear();
    drawnBefore_ = true;
    recording_ = drawnBefore;
    looks_ = looksOf(list, color, thickness);
    vertexStart_ = list.VtxBuffer.Size;
    indexStart_ = list.IdxBuffer.Size;
    baseStart_ = list._VtxCurrentIdx;
    commandsStart_ = list.CmdBuffer.Size;
}

void DrawnLine::end(const ImDrawList& list, int points) {
    const int vertices = list.VtxBuffer.Size - vertexStart_;
    if (!recording_ || list.CmdBuffer.Size != commandsStart_ ||
        list._VtxCurrentIdx - baseStart_ != static_cast<unsigned int>(vertices)) {
        return;
    }
    vertices_.assign(list.VtxBuffer.Data + vertexStart_, list.VtxBuffer.Data + list.VtxBuffer.Size);
    indices_.resize(static_cast<std::size_t>(list.IdxBuffer.Size - indexStart_));
    const ImDrawIdx* from = list.IdxBuffer.Data + indexStart_;
    for (std::size_t i = 0; i < indices_.size(); ++i) {
        indices_[i] = static_cast<ImDrawIdx>(from[i] - baseStart_);
    }
    points_ = points;
    kept_ = true;
}

void DrawnLine::replay(ImDrawList& list) const {
    const auto vertices = static_cast<int>(vertices_.size());
    const auto indices = static_cast<int>(indices_.size());
    if (vertices == 0) {
        return;
    }
    list.PrimReserve(indices, vertices);
    std::memcpy(list._VtxWritePtr, vertices_.data(), vertices_.size() * sizeof(ImDrawVert));
    const unsigned int base = list._VtxCurrentIdx;
    ImDrawIdx* index = list._IdxWritePtr;
    int i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(ImDrawIdx) == 2) {
        const __m128i add = _mm_set1_epi16(static_cast<short>(base));
        for (; i + 8 <= indices; i += 8) {
            const __m128i from = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(&indices_[static_cast<std::size_t>(i)]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(index + i), _mm_add_epi16(from, add));
        }
    }
#endif
    for (; i < indices; ++i) {
        index[i] = static_cast<ImDrawIdx>(indices_[static_cast<std::size_t>(i)] + base);
    }
    list._VtxWritePtr += vertices;
    list._IdxWritePtr += indices;
    list._VtxCurrentIdx = base + static_cast<unsigned int>(vertices);
}

void DrawnLine::clear() {
    kept_ = false;
    drawnBefore_ = false;
    recording_ = false;
    points_ = 0;
    vertices_.clear();
    indices_.clear();
}

}  // namespace trelvo::plot
