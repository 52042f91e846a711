// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The series of the tab «Вибрация»: a recording's vibration in mg, with the same positions and
// samples as the other tabs' series. No GUI calls.

#include <array>

#include "datasets/dataset.h"
#include "series/plot_series.h"

namespace trelvo {

// The lines of the tab, in the order its chart (vibrationTab in series/plot_tabs.h) draws
// them; the numbers that its lines' `series` hold.
namespace vibration_line {
inline constexpr int x = 0;
inline constexpr int z = 1;
inline constexpr int y = 2;
}  // namespace vibration_line

using VibrationSeries = std::array<PlotSeries, 3>;

// The vibration of a recording under its current `byHeight`, one point per sample from 1 to
// N - 2 exactly as buildSeries takes them (the last PlotSeries::capacity of them). The values
// are computed over the whole recording (all its decoded samples):
// - as recorded: accelX and accelY in mg, and accelZ less its median over the recording;
// - with `isoFilter`: Wd(accelX), Wd(accelY) and Wk(accelZ) in mg, the signals that the ride
//   figures of vibration are taken from (analysis::weightedVibration).
// `zeroAxes` does not change them. Like buildSeries, make them when the recording or the
// option changes, not every frame. The first form fills `lines` again, reusing their room (a
// cache that keeps its lines pays for no memory); the second makes new ones, 3 x 50000
// points reserved.
void buildVibrationSeries(const DataSet& dataSet, bool isoFilter, VibrationSeries& lines);
VibrationSeries buildVibrationSeries(const DataSet& dataSet, bool isoFilter);

}  // namespace trelvo
