// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace trelvo {

// The check box of the tab «Вибрация» that switches its lines from the vibration as recorded
// to the ISO-weighted signals that the ride figures are taken from.
inline constexpr const char* kIsoFilterLabel = "Фильтр ISO (Wd, Wk)";

// What the tab «Вибрация» of a recording keeps.
struct VibrationState {
    bool isoFilter = false;  // «Фильтр ISO (Wd, Wk)», off at first
};

// Above the tab's plot: the check box «Фильтр ISO (Wd, Wk)».
void drawVibrationOptions(VibrationState& state);

}  // namespace trelvo
