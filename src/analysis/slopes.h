// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Least-squares slopes of a signal over a sliding span of samples. No GUI calls.

#include <cstddef>
#include <span>
#include <vector>

namespace trelvo::analysis {

// For every k in [from, to] (to < y.size()): the least-squares slope, per second at 100
// samples a second, of y over the samples k - half .. k + half that lie within y. Empty when
// to < from.
std::vector<double> centredSlopes(std::span<const double> y, std::size_t from, std::size_t to,
                                  std::size_t half);

}  // namespace trelvo::analysis
