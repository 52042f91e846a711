// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/graph_panels/chart_tabs.h"
#include "ui/graph_panels/measuring.h"
#include "ui/graph_panels/pictures.h"
#include "ui/graph_panels/ride_section.h"
#include "ui/graph_panels/spectrum_window.h"
#include "ui/graph_panels/vibration_tab.h"

namespace trelvo {

// What a recording's panel keeps between frames: its plots' state, as the comparison's plots
// keep theirs (the x range, the markers and figures, the spectrum window, a picture being
// saved), and one part per feature besides, each changed by its feature's own functions.
struct PanelState : MeasuredCharts {
    ChartsState charts;        // the axis, and what the plots are still to show
    RideSectionState rides;    // the ride chosen in the ride table
    VibrationState vibration;  // the tab «Вибрация»
};

}  // namespace trelvo
