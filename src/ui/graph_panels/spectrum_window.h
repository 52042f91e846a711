// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/spectrum.h"
#include "datasets/dataset.h"
#include "series/plot_series.h"
#include "ui/graph_panels/measuring.h"

namespace trelvo {

// The spectrum of one visible line between the markers.
struct SpectrumLine {
    const char* label = nullptr;
    const char* unit = nullptr;
    ImVec4 colour;
    analysis::Spectrum spectrum;
};

// A recording's spectrum window: open, its title and value format, its lines.
struct SpectrumState {
    bool open = false;
    std::string title;
    std::string format;
    std::vector<SpectrumLine> lines;
    std::uint64_t build = 0;
};

// The plot menu's item «Спектр между маркерами», enabled by time with both markers set: it
// opens the window with the spectra of the `visible` lines of chart `tab` between them.
void drawSpectrumMenuItem(SpectrumState& state, const MeasureState& measure, const DataSet& dataSet,
                          const SeriesSet& set, int tab, const std::vector<int>& visible);

// The spectrum window, while it is open: a plot of the spectra and each line's peak.
// `identity` tells the windows of the recordings apart.
void drawSpectrumWindow(SpectrumState& state, const void* identity);

}  // namespace trelvo
