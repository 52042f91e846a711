// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

namespace trelvo::plot::samples {

// The graph panel's point layout: the value first, the position second, read by the plots
// through a stride of one point.
struct SeriesPoint {
    float value;
    float position;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace trelvo::plot::samples
