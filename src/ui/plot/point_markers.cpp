// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/point_markers.h"

#include <cmath>

namespace trelvo::plot {

namespace {

// Sides of a dot: round enough at the few pixels a dot has.
constexpr int kDotSegments = 8;

}  // namespace

void markerPoints(const LineSource& line, const LineView& view, float margin, ScreenPoints& out) {
    const float left = view.clipLeft - margin;
    const float right = view.clipRight + margin;
    for (int i = 0; i < line.count; ++i) {
        const float x = line.x(i);
        const float y = line.y(i);
        if (!std::isfinite(x) || !std::isfinite(y)) {
            continue;
        }
        const auto px = static_cast<float>(view.x.toPixel(x));
        if (px < left || px > right) {
            continue;
        }
        out.emplace_back(px, static_cast<float>(view.y.toPixel(y)));
    }
}

int markerVertices(ImDrawListFlags flags) {
    // A convex fill makes one vertex a side, and one more a side for its fringe when
    // anti-aliased.
    return (flags & ImDrawListFlags_AntiAliasedFill) != 0 ? 2 * kDotSegments : kDotSegments;
}

std::size_t drawMarkerPoints(ImDrawList& drawList, const ScreenPoints& points, ImU32 color,
                             float radius, std::size_t maxVertices) {
    const auto perDot = static_cast<std::size_t>(markerVertices(drawList.Flags));
    const std::size_t fit = maxVertices / perDot;
    if (fit == 0 || points.empty()) {
        return 0;
    }
    const std::size_t step = (points.size() + fit - 1) / fit;
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < points.size(); i += step) {
        drawList.AddCircleFilled(points[i], radius, color, kDotSegments);
        ++drawn;
    }
    return drawn;
}

}  // namespace trelvo::plot
