// SPDX-License-Identifier: GPL-3.0-or-later
// The tab «Вибрация»: its option.

#include "ui/graph_panels/vibration_tab.h"

#include <imgui.h>

namespace trelvo {

void drawVibrationOptions(VibrationState& state) {
    ImGui::Checkbox(kIsoFilterLabel, &state.isoFilter);
}

}  // namespace trelvo
