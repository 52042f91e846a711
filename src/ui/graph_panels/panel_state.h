// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/graph_panels/chart_tabs.h"
#include "ui/graph_panels/measuring.h"
#include "ui/graph_panels/pictures.h"
#include "ui/graph_panels/ride_section.h"
#include "ui/graph_panels/spectrum_window.h"
#include "ui/graph_panels/vibration_tab.h"

namespace trelvo {

// What a recording's panel keeps between frames: one part per feature, each changed by its
// feature's own functions.
struct PanelState {
    ChartsState charts;        // the plots' x range and what they are still to show
    MeasureState measure;      // markers A and B and the figures between them
    SpectrumState spectrum;    // the spectrum window
    PictureState picture;      // a picture of a plot being saved
    RideSectionState rides;    // the ride chosen in the ride table
    VibrationState vibration;  // the tab «Вибрация»
};

}  // namespace trelvo
