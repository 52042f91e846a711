// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <imgui.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/spectrum.h"
#include "ui/graph_panels/measuring.h"

namespace trelvo {

// The spectrum of one visible line between the markers.
struct SpectrumLine {
    const char* label = nullptr;
    const char* unit = nullptr;
    ImVec4 colour;
    analysis::Spectrum spectrum;
};

// A recording's spectrum window: open, its title and value format, its lines, and whether its
// amplitude axis is logarithmic («Логарифмическая шкала», kept while the recording is open).
struct SpectrumState {
    bool open = false;
    std::string title;
    std::string format;
    std::vector<SpectrumLine> lines;
    std::uint64_t build = 0;
    bool logScale = false;
};

// The plot menu's item «Спектр между маркерами», enabled by time with both markers set: it
// opens the window «Спектр - `source` - `plotTitle`» with the spectra of the `visible` lines
// (by their index in `lines`) between them, its value axis in `format`.
void drawSpectrumMenuItem(SpectrumState& state, const MeasureState& measure, bool byHeight,
                          const std::string& source, const char* plotTitle, const char* format,
                          std::span<const ShownLine> lines, const std::vector<int>& visible);

// The spectrum window, while it is open: the check box «Логарифмическая шкала», a plot of the
// spectra (amplitudes on a logarithmic axis while it is ticked) and each line's peak.
// `identity` tells the windows of the recordings apart.
void drawSpectrumWindow(SpectrumState& state, const void* identity);

}  // namespace trelvo
