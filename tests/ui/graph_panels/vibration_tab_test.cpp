// SPDX-License-Identifier: GPL-3.0-or-later
// The tab «Вибрация»: its lines in mg, the ISO filter's check box and when the lines are built,
// and the spectrum of its lines.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/vibration.h"
#include "series/vibration_series.h"
#include "ui/graph_panels/graph_panel_fixture.h"

namespace trelvo::test {
namespace {

struct VibrationTab : ChartPanel {
    void tickIsoFilter(int recording) {
        gui->activate(
            itemId("Test", {idAt(recording), "Tabs", kTabs[kVibration], kIsoFilterLabel}));
        frame();
        frame();
    }
    // The values under the mouse, moved over the vibration plot at `x`.
    std::vector<plot::TrackedValue> trackedAt(int recording, double x) {
        // Moved twice: after a keyboard press the GUI ignores the mouse until it moves from
        // where it was.
        const ImVec2 at(pixelOf(recording, kVibration, x),
                        plotOf(recording, kVibration).plotArea.Min.y + 5);
        for (const float dx : {1.0f, 0.0f}) {
            gui->mouseMove(ImVec2(at.x + dx, at.y));
            frame();
        }
        frame();
        return plotOf(recording, kVibration).tracked;
    }
};

// The value of `field` at the sample of `recording` whose time is `ms` (makeRecording: 5 ms
// apart).
float fieldAt(const DataSet& recording, int field, double ms) {
    return recording.decodedSamples[static_cast<std::size_t>(std::lround(ms / 5.0))][field];
}

TEST_F(VibrationTab, TheFifthTabShowsXZYInMgAsRecordedOnTheLinkedAxis) {
    list.push_back(makeRecording(400));
    frame();
    frame();
    EXPECT_EQ(count("Вибрация"), 1u) << "the tab's label alone";
    EXPECT_EQ(cache.vibrationBuildOf(0), 0u) << "not built while the tab is not shown";
    gui->mouseMove(plotOf(0, 0).plotArea.GetCenter());
    gui->mouseWheel(3.0f);
    frame();
    const plot::Range zoomed = plotOf(0, 0).view.x();

    showTab(0, kVibration);
    EXPECT_EQ(plotOf(0, kVibration).view.x(), zoomed) << "the plots' shared x range";
    EXPECT_EQ(count(kIsoFilterLabel), 1u);
    EXPECT_GT(count(" mg"), 2u) << "value ticks in mg";
    EXPECT_GT(count(" мс"), 2u);
    // In the tracker, each line in mg at the point nearest the mouse: X as the recorder read
    // it, Z less the median of the recording.
    const std::vector<plot::TrackedValue> tracked = trackedAt(0, 1000.0);
    ASSERT_EQ(tracked.size(), 3u);
    const char* labels[] = {"Вибрация X", "Вибрация Z", "Вибрация Y"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tracked[i].label, labels[i]);
        EXPECT_EQ(tracked[i].unit, "mg");
        EXPECT_NEAR(tracked[i].x, 1000.0, 10.0);
    }
    const DataSet& d = list[0];
    const double x = tracked[0].x;
    std::vector<float> z;
    for (const Sample& s : d.decodedSamples) z.push_back(s[Sample::accelZ]);
    EXPECT_FLOAT_EQ(tracked[0].y, analysis::toMg(fieldAt(d, Sample::accelX, x)));
    EXPECT_FLOAT_EQ(tracked[1].y,
                    analysis::toMg(fieldAt(d, Sample::accelZ, x), analysis::median(z)));
    EXPECT_FLOAT_EQ(tracked[2].y, analysis::toMg(fieldAt(d, Sample::accelY, x)));

    // By height the same samples at their heights.
    press(0, "Данные по ВЫСОТЕ");
    frame();
    frame();
    const plot::Range heights = plotOf(0, kVibration).view.x();
    EXPECT_NEAR(heights.min, 100.1, 1e-3);
    EXPECT_NEAR(heights.max, 139.8, 1e-3);
}

TEST_F(VibrationTab, TheIsoFilterSwitchesTheLinesOfItsRecordingAndTheyAreBuiltOnlyThen) {
    list.push_back(makeRecording(600));
    list.push_back(makeRecording(600));
    frame();
    showTab(0, kVibration);
    showTab(1, kVibration);
    const std::uint64_t recorded = cache.vibrationBuildOf(0);
    ASSERT_NE(recorded, 0u);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(cache.vibrationBuildOf(0), recorded) << "steady frames build nothing";

    tickIsoFilter(0);
    EXPECT_TRUE(cache.panelFor(0).vibration.isoFilter);
    EXPECT_FALSE(cache.panelFor(1).vibration.isoFilter) << "an option of each recording";
    const std::uint64_t weighted = cache.vibrationBuildOf(0);
    EXPECT_NE(weighted, recorded);
    const VibrationSeries expected = buildVibrationSeries(list[0], true);
    const std::vector<plot::TrackedValue> tracked = trackedAt(0, 1500.0);
    ASSERT_EQ(tracked.size(), 3u);
    const int k = static_cast<int>(std::lround(tracked[0].x / 5.0)) - 1;  // from sample 1
    for (const int line : {vibration_line::x, vibration_line::z, vibration_line::y}) {
        const SeriesPoint& p = expected[static_cast<std::size_t>(line)].points[k];
        EXPECT_EQ(tracked[static_cast<std::size_t>(line)].y, p.value) << line;
        EXPECT_EQ(tracked[static_cast<std::size_t>(line)].x, p.position) << line;
    }
    EXPECT_NE(tracked[0].y, analysis::toMg(fieldAt(list[0], Sample::accelX, tracked[0].x)));
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(cache.vibrationBuildOf(0), weighted);

    // «Привести все Оси к нулю» leaves the tab as it is; the axis changes its positions.
    press(0, "Привести все Оси к нулю");
    frame();
    EXPECT_EQ(cache.vibrationBuildOf(0), weighted);
    press(0, "Данные по ВЫСОТЕ");
    frame();
    EXPECT_NE(cache.vibrationBuildOf(0), weighted);
    EXPECT_EQ(cache.vibrationFor(list, 0, true)[0].points[0].position, 100.1f);
}

TEST_F(VibrationTab, TheSpectrumOfItsLinesIsInMgAndItsAmplitudesCanBeLogarithmic) {
    // 20 s of 0.09 m/s² at 7 Hz on X over 100 samples a second (the plots' time is 5 ms apart).
    constexpr double kAmplitude = 0.09;
    DataSet ride = makeRecording(2000);
    for (std::size_t i = 0; i < ride.decodedSamples.size(); ++i) {
        Sample& s = ride.decodedSamples[i];
        s[Sample::accelX] =
            static_cast<float>(0.2 + kAmplitude * std::sin(2 * 3.14159265358979 * 7.0 * i * 0.01));
        s[Sample::accelZ] = 9.81f;  // the other two still
        s[Sample::accelY] = 0.0f;
    }
    list.push_back(std::move(ride));
    frame();
    showTab(0, kVibration);
    menu(0, kVibration, 1000.0, "Маркер A");
    menu(0, kVibration, 9000.0, "Маркер B");
    menu(0, kVibration, 5000.0, "Спектр между маркерами");
    const PanelState& state = cache.panelFor(0);
    ASSERT_TRUE(state.spectrum.open);
    ASSERT_EQ(state.spectrum.lines.size(), 3u) << "the lines of the tab it was opened on";
    const SpectrumLine& x = state.spectrum.lines[0];
    EXPECT_STREQ(x.label, "Вибрация X");
    EXPECT_STREQ(x.unit, "mg");
    const double mg = kAmplitude / analysis::metresPerSecondSquaredPerMg;  // 9.177 mg
    EXPECT_NEAR(x.spectrum.peakFrequency, 7.0, 0.05);
    EXPECT_NEAR(x.spectrum.peakAmplitude, mg, mg * 0.02);
    EXPECT_EQ(count("Спектр - TEST.DAT - Вибрация"), 1u);
    EXPECT_EQ(
        count("Вибрация X: пик 7 Гц, " + plot::formatNumber(x.spectrum.peakAmplitude) + " mg"), 1u);

    // «Логарифмическая шкала»: the amplitude axis by decades, the peak within it.
    char window[64];
    std::snprintf(window, sizeof window, "###spectrum%p", static_cast<const void*>(&state));
    const ImGuiID spectrumPlot = itemId(window, {"##spectrum"});
    ASSERT_NE(plot::FindPlot(spectrumPlot), nullptr);
    EXPECT_EQ(plot::FindPlot(spectrumPlot)->scales[1], plot::Scale::Linear);
    EXPECT_FALSE(state.spectrum.logScale);
    gui->activate(itemId(window, {"Логарифмическая шкала"}));
    frame();
    frame();
    EXPECT_TRUE(state.spectrum.logScale);
    const plot::PlotState& logPlot = *plot::FindPlot(spectrumPlot);
    EXPECT_EQ(logPlot.scales[1], plot::Scale::Log10);
    // Fitted to the positive amplitudes in decades: from far below the peak up to it.
    const float top = *std::max_element(x.spectrum.amplitudes.begin(), x.spectrum.amplitudes.end());
    EXPECT_GE(logPlot.view.y().max, std::log10(top));
    EXPECT_LT(logPlot.view.y().max, std::log10(mg) + 0.5);
    EXPECT_LT(logPlot.view.y().min, std::log10(mg) - 3.0);
    EXPECT_GT(count(" mg"), 2u) << "decade ticks in mg";
}

}  // namespace
}  // namespace trelvo::test
