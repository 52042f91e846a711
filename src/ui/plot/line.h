// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A line's points on their way to the screen: read in ring order, reduced to what one pixel
// column can show, thinned to a vertex budget. No GUI calls.

#include <imgui.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "ui/plot/axis.h"

namespace trelvo::plot {

// The points of a line as the caller holds them: x and y values read through a byte
// stride, point i of the line being element (offset + i) mod count.
struct LineSource {
    const float* xs = nullptr;
    const float* ys = nullptr;
    int count = 0;
    int offset = 0;
    int stride = static_cast<int>(sizeof(float));

    // The element that is point i of the line, for 0 <= i < count.
    int element(int i) const;
    float x(int i) const { return at(xs, element(i)); }
    float y(int i) const { return at(ys, element(i)); }
    bool operator==(const LineSource&) const = default;

private:
    float at(const float* base, int element) const {
        return *reinterpret_cast<const float*>(reinterpret_cast<const char*>(base) +
                                               static_cast<std::ptrdiff_t>(element) * stride);
    }
};

// Whether the finite x values of `line` never decrease from point to point.
bool positionsNondecreasing(const LineSource& line);

// The point of `line` whose x is nearest to `x` among those with a finite x and y, the
// earlier one on a tie; -1 when there is none. The finite x values must never decrease: the
// point is found by binary search, stepping over runs of non-finite values.
int nearestPoint(const LineSource& line, double x);

// Adds every point of `line` whose x and y are both finite to the extents.
void includeLine(const LineSource& line, Extents& x, Extents& y);

// Makes room for points without setting them: room made for a line's points is written over
// before it is read, and resizing a vector of ImVec2 would first set every point to zero.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U*) noexcept {}
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

using ScreenPoints = std::vector<ImVec2, UnsetAllocator<ImVec2>>;

// A line in screen coordinates, cut into segments where the data has non-finite values.
struct Polyline {
    ScreenPoints points;
    std::vector<int> segmentEnds;  // one past the last point of each segment

    void clear() {
        points.clear();
        segmentEnds.clear();
    }
    int segmentBegin(std::size_t segment) const {
        return segment == 0 ? 0 : segmentEnds[segment - 1];
    }
};

// The index of the point of `line` nearest to `at` on the screen; -1 when it has none.
int nearestDrawnPoint(const Polyline& line, ImVec2 at);

// The screen area a line is drawn into and how values map onto it.
struct LineView {
    AxisMap x;
    AxisMap y;
    float clipLeft = 0;   // screen x of the plot area's left edge
    float clipRight = 0;  // and of its right edge
    bool operator==(const LineView&) const = default;
};

// Appends `line` to `out` as drawn in `view`. Consecutive points in one pixel column become
// that column's first, lowest, highest and last point, which covers the same pixels. Runs of
// points left or right of the plot area become their first and last point. A point with a
// non-finite x or y ends the current segment and is not drawn.
void decimateLine(const LineSource& line, const LineView& view, Polyline& out);

// Vertices that ImDrawList::AddPolyline makes for an open polyline of `points` points of
// this `thickness` in a draw list with these flags and fringe scale.
int polylineVertices(int points, ImDrawListFlags flags, float fringeScale, float thickness);

// The most vertices AddPolyline makes per point with these settings: polylineVertices(n)
// never exceeds n times this.
int verticesPerPoint(ImDrawListFlags flags, float fringeScale, float thickness);

// Vertices that drawing every segment of `line` with AddPolyline makes.
std::size_t lineVertices(const Polyline& line, ImDrawListFlags flags, float fringeScale,
                         float thickness);

// Reduces `line` to at most `maxPoints` drawn points: first by merging columns 2, 4, 8, ...
// pixels wide, then, if that is not enough, by keeping every k-th point and finally by
// dropping whole segments. Segments of a single point, which draw nothing, are removed.
void thinLine(Polyline& line, float clipLeft, float clipRight, std::size_t maxPoints);

}  // namespace trelvo::plot
