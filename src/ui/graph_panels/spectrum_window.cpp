// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum window: the amplitude spectra of the visible lines between the markers.

#include "ui/graph_panels/spectrum_window.h"

#include <cmath>
#include <cstdio>

#include "analysis/filters.h"
#include "ui/plot/axis.h"
#include "ui/plot/plot.h"

namespace trelvo {

namespace {

// The spectra of the visible lines from marker to marker, in time order.
void computeSpectra(SpectrumState& state, const double (&markers)[2], const std::string& source,
                    const char* plotTitle, const char* format, std::span<const ShownLine> lines,
                    const std::vector<int>& visible) {
    // One counter for every spectrum window: each computation gets a build number no earlier one
    // had, and the plot's line ids below are derived from it.
    static std::uint64_t builds = 0;
    // The markers may be set in either order; taking the smaller and larger gives the same span
    // either way.
    const double low = std::fmin(markers[0], markers[1]);
    const double high = std::fmax(markers[0], markers[1]);
    // The window shows only the latest computation, so earlier lines are replaced, not added to.
    state.lines.clear();
    std::vector<float> values;
    for (const int i : visible) {
        const ShownLine& line = lines[static_cast<std::size_t>(i)];
        // The buffer is cleared but keeps its capacity, so it is reused for each line.
        values.clear();
        for (int k = 0; k < line.points.count; ++k) {
            const float position = line.points.position(k);
            // Both ends are inclusive: with markers at 3000 and 1000 ms, samples at 1000 and at
            // 3000 both count.
            if (position >= low && position <= high) {
                values.push_back(line.points.value(k));
            }
        }
        // One SpectrumLine per index in `visible`, in that order, even when no point lies between
        // the markers; the fixed analysis::samplePeriod is the sample spacing.
        state.lines.push_back({line.label, line.unit, line.colour,
                               analysis::amplitudeSpectrum(values, analysis::samplePeriod)});
    }
    state.open = true;
    state.title = "Спектр - " + source + " - " + plotTitle;
    state.format = format;
    state.build = ++builds;
}

}  // namespace

void drawSpectrumMenuItem(SpectrumState& state, const MeasureState& measure, bool byHeight,
                          const std::string& source, const char* plotTitle, const char* format,
                          std::span<const ShownLine> lines, const std::vector<int>& visible) {
    // MenuItem returns true only on the frame it is clicked, so spectra are computed once per
    // click and then only drawn from `state`.
    if (ImGui::MenuItem("Спектр между маркерами", nullptr, false,
                        !byHeight && bothMarkers(measure))) {
        computeSpectra(state, measure.markers, source, plotTitle, format, lines, visible);
    }
}

void drawSpectrumWindow(SpectrumState& state, const void* identity) {
    if (!state.open) {
        return;
    }
    char name[64];
    // ImGui identifies a window by the text after "###", so the title can change with `source` and
    // `plotTitle` while the window keeps its place and size; the pointer keeps windows of
    // different recordings apart.
    std::snprintf(name, sizeof name, "###spectrum%p", identity);
    // 640 x 440 on a screen of content scale 1, as much larger as the screen is scaled.
    const float scale = plot::GetContentScale();
    // Applied only the first time the window appears, so a size the user drags is kept; at scale
    // 1.5 the window starts at 960 x 660.
    ImGui::SetNextWindowSize(ImVec2(640 * scale, 440 * scale), ImGuiCond_FirstUseEver);
    // ImGui::End below sits outside this `if` because ImGui needs it after every Begin, even a
    // collapsed one.
    if (ImGui::Begin((state.title + name).c_str(), &state.open)) {
        ImGui::Checkbox("Логарифмическая шкала", &state.logScale);
        // The negative height leaves room under the plot for the peak list written after it: one
        // row per line plus one, so 4 rows for 3 lines.
        const float listHeight =
            ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(state.lines.size() + 1);
        if (plot::BeginPlot("##spectrum", ImVec2(-1, -listHeight))) {
            plot::SetupAxisFormat(plot::Axis::X1, "%g Гц");
            plot::SetupAxisFormat(plot::Axis::Y1, state.format.c_str());
            // On the logarithmic axis a weak line shows beside a strong one; the amplitudes
            // of 0 (the mean removed at 0 Hz) are left out of it.
            plot::SetupAxisScale(plot::Axis::Y1,
                                 state.logScale ? plot::Scale::Log10 : plot::Scale::Linear);
            plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
            for (std::size_t i = 0; i < state.lines.size(); ++i) {
                const SpectrumLine& line = state.lines[i];
                plot::SetNextLineStyle(line.colour, 2.0f);
                plot::SetNextLineDataId(state.build * 8 + i + 1);
                plot::PlotLine(line.label, line.spectrum.frequencies.data(),
                               line.spectrum.amplitudes.data(),
                               static_cast<int>(line.spectrum.frequencies.size()));
            }
            plot::EndPlot();
        }
        // Peak frequency to 3 significant digits, amplitude through formatNumber.
        for (const SpectrumLine& line : state.lines) {
            ImGui::Text("%s: пик %.3g Гц, %s %s", line.label, line.spectrum.peakFrequency,
                        plot::formatNumber(line.spectrum.peakAmplitude).c_str(), line.unit);
        }
    }
    ImGui::End();
}

}  // namespace trelvo
