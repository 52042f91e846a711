// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/view.h"

#include <algorithm>
#include <cmath>

namespace trelvo::plot {

// Only the axes whose bit is set in `axes` move. Each one gets the range that `panRange` gives for
// the drag from `from` to `to` along that axis, passed through `constrainRange` with the axis's
// current range as the second argument.
void PlotView::pan(const AxisMap& xMap, const AxisMap& yMap, ImVec2 from, ImVec2 to, int axes) {
    if ((axes & kAxisX) != 0) {
        x_ = constrainRange(panRange(xMap, from.x, to.x), x_);
    }
    if ((axes & kAxisY) != 0) {
        y_ = constrainRange(panRange(yMap, from.y, to.y), y_);
    }
}

void PlotView::zoom(const AxisMap& xMap, const AxisMap& yMap, ImVec2 at, float notches, int axes) {
    // The factor is worked out once, so when both axes zoom they scale by the same amount about
    // `at`.
    const double factor = wheelZoomFactor(notches);
    if ((axes & kAxisX) != 0) {
        x_ = constrainRange(zoomRange(xMap, at.x, factor), x_);
    }
    if ((axes & kAxisY) != 0) {
        y_ = constrainRange(zoomRange(yMap, at.y, factor), y_);
    }
}

void PlotView::zoomToBox(const AxisMap& xMap, const AxisMap& yMap, ImVec2 a, ImVec2 b,
                         float minPixels) {
    // Each axis is tested on its own. With `minPixels` 4 and corners at x 10 and 12, the box is 2
    // pixels wide, so x keeps its range while y can still change.
    if (std::fabs(a.x - b.x) >= minPixels) {
        x_ = constrainRange(rangeBetween(xMap, a.x, b.x), x_);
    }
    if (std::fabs(a.y - b.y) >= minPixels) {
        y_ = constrainRange(rangeBetween(yMap, a.y, b.y), y_);
    }
}

void PlotView::setRange(int axes, const Range& r) {
    if (!isUsableRange(r)) {
        return;
    }
    if ((axes & kAxisX) != 0) {
        x_ = r;
    }
    if ((axes & kAxisY) != 0) {
        y_ = r;
    }
    // Clearing the pending bits keeps a later `fit()` from overwriting the range just set. An
    // unusable range returns early, before this line, so its axes stay pending.
    pendingFit_ &= ~axes;
}

void PlotView::fit(const Extents& x, const Extents& y) {
    if ((pendingFit_ & kAxisX) != 0 && !x.empty()) {
        x_ = x.fitted();
    }
    if ((pendingFit_ & kAxisY) != 0 && !y.empty()) {
        y_ = y.fitted();
    }
    // Every pending bit is dropped, even for an axis skipped because its extents were empty. Such
    // an axis is fitted again only after another `requestFit()`.
    pendingFit_ = kNoAxis;
}

bool PlotView::isHidden(ImGuiID line) const {
    return std::find(hidden_.begin(), hidden_.end(), line) != hidden_.end();
}

void PlotView::toggleHidden(ImGuiID line) {
    // An id is pushed only when it is absent, so `hidden_` holds each line at most once and one
    // erase shows it again.
    const auto found = std::find(hidden_.begin(), hidden_.end(), line);
    if (found == hidden_.end()) {
        hidden_.push_back(line);
    } else {
        hidden_.erase(found);
    }
}

}  // namespace trelvo::plot
