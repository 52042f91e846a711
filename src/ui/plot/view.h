// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The view of one plot that lasts from frame to frame: its axis ranges, which axes wait to be
// fitted to the data, and which lines are hidden. No GUI calls.

#include <imgui.h>

#include <vector>

#include "ui/plot/axis.h"

namespace trelvo::plot {

// Which axes an action applies to.
enum AxisSet : int { kNoAxis = 0, kAxisX = 1, kAxisY = 2, kBothAxes = kAxisX | kAxisY };

class PlotView {
public:
    const Range& x() const { return x_; }
    const Range& y() const { return y_; }

    // Drags the content under `from` to `to` along the given axes.
    void pan(const AxisMap& xMap, const AxisMap& yMap, ImVec2 from, ImVec2 to, int axes);
    // Zooms by `notches` of the mouse wheel about the point `at`, which stays under it.
    void zoom(const AxisMap& xMap, const AxisMap& yMap, ImVec2 at, float notches, int axes);
    // Zooms to the box between two corners along each axis on which the box is at least
    // `minPixels` long; a box too small on both axes changes nothing.
    void zoomToBox(const AxisMap& xMap, const AxisMap& yMap, ImVec2 a, ImVec2 b, float minPixels);

    // Shows `r` on the given axes, when it is usable, instead of fitting them.
    void setRange(int axes, const Range& r);

    // The axes waiting to be fitted: both when the view is new.
    int pendingFit() const { return pendingFit_; }
    void requestFit(int axes) { pendingFit_ |= axes; }
    // Fits the waiting axes to the data's extents; an axis without data keeps its range.
    void fit(const Extents& x, const Extents& y);

    bool isHidden(ImGuiID line) const;
    void toggleHidden(ImGuiID line);

private:
    Range x_;
    Range y_;
    int pendingFit_ = kBothAxes;
    std::vector<ImGuiID> hidden_;
};

}  // namespace trelvo::plot
