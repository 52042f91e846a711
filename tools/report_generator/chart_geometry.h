// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "report_generator/report_data.h"

namespace trelvo::reportgen {

// A linear axis: the range shown and the tick positions inside it, at a 1-2-5 step.
struct AxisScale {
    double low = 0.0;
    double high = 1.0;
    double step = 0.2;
    std::vector<double> ticks;
    int decimals = 0;  // digits after the decimal separator that tick labels need
};

// An axis that covers [low, high] (finite, low <= high) with roughly `wantedTicks` ticks,
// its ends rounded out to whole steps. A single value gets a range around it.
AxisScale niceScale(double low, double high, int wantedTicks);

// `value` with `decimals` digits after a decimal comma, a proper minus sign and, from five
// digits on, thousands set apart by a narrow space, as a Russian reader writes numbers.
std::string formatNumber(double value, int decimals);

// The points of one line as they go to the page, in page units, NaN marking a gap.
struct PagePoint {
    double x;
    double y;
};

// Maps `points` to the page with x = ax + bx * position and y = ay + by * value, and drops
// the points that cannot show: within each run of consecutive points whose x falls in the
// same slot of `resolution` page units, only the first, the lowest, the highest and the
// last are kept, in their order. The line looks the same at that resolution, whatever the
// order of the positions. Points with a NaN value or position become single gap markers.
std::vector<PagePoint> toPage(const std::vector<ReportPoint>& points, double ax, double bx,
                              double ay, double by, double resolution);

}  // namespace trelvo::reportgen
