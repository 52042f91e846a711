// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/graph_panels/graph_panel_fixture.h"

#include <cmath>
#include <string>

namespace trelvo::test {
namespace {

// A chart panel whose recording carries a known vibration on «Ускорение X» and which opens the
// spectrum between two markers. The spectrum's size is then read from the active ImGui window
// whose name starts with "Спектр - ".
struct SpectrumWindow : ChartPanel {
    // 20 s of a 5.3 Hz vibration of amplitude 0.12 on «Ускорение X», samples 10 ms apart,
    // and its spectrum from 1 s to 9 s.
    void openSpectrum() {
        // With i * 0.01 taken as seconds, 2000 samples span 20 s at 100 samples a second, so the
        // spectrum's highest frequency is 50 Hz, as checked below.
        DataSet ride = makeRecording(2000);
        for (std::size_t i = 0; i < ride.motionSamples.size(); ++i) {
            ride.motionSamples[i][Sample::filteredAccelX] =
                static_cast<float>(0.3 + 0.12 * std::sin(2 * 3.14159265358979 * 5.3 * i * 0.01));
        }
        list.push_back(std::move(ride));
        frame();
        frame();
        menu(0, 0, 1000.0, "Маркер A");
        menu(0, 0, 9000.0, "Маркер B");
        // Markers A and B at 1000 and 9000 bound 8 s of the vibration, and the spectrum item is
        // chosen from a menu opened at 5000, between them.
        menu(0, 0, 5000.0, "Спектр между маркерами");
    }
    static ImVec2 windowSize() {
        for (ImGuiWindow* w : GImGui->Windows) {
            if (w->Active && std::string(w->Name).starts_with("Спектр - ")) return w->Size;
        }
        ADD_FAILURE() << "no spectrum window";
        return ImVec2();
    }
};

TEST_F(SpectrumWindow, TheSpectrumBetweenTheMarkersFindsTheVibration) {
    openSpectrum();
    const PanelState& state = cache.panelFor(0);
    ASSERT_TRUE(state.spectrum.open);
    ASSERT_EQ(state.spectrum.lines.size(), 5u);
    EXPECT_STREQ(state.spectrum.lines[0].label, "Ускорение X");
    EXPECT_NEAR(state.spectrum.lines[0].spectrum.peakFrequency, 5.3, 0.1);
    // The peak amplitude must come out within 2 % of 0.12, that is 0.12 ± 0.0024.
    EXPECT_NEAR(state.spectrum.lines[0].spectrum.peakAmplitude, 0.12, 0.12 * 0.02);
    EXPECT_NEAR(state.spectrum.lines[0].spectrum.frequencies.back(), 50.0, 1e-3);
    EXPECT_EQ(count("Спектр - TEST.DAT - Акселерация"), 1u);
    EXPECT_EQ(count("Ускорение X: пик 5.3 Гц, " +
                    plot::formatNumber(state.spectrum.lines[0].spectrum.peakAmplitude) + " м/с²"),
              1u);
    EXPECT_EQ(count("Данные скорости от станции управления: пик"), 1u);
    EXPECT_EQ(state.spectrum.lines[4].unit, std::string("м/с"));
    // At content scale 1 the window first opens at 640 × 440; the scaled test below expects 1.5
    // times that.
    EXPECT_EQ(windowSize().x, 640.0f);
    EXPECT_EQ(windowSize().y, 440.0f);

    // By height there is no sample period to speak of: the item is disabled.
    press(0, "Данные по ВЫСОТЕ");
    // Switching the data to height leaves the spectrum window closed, as the next check shows.
    frame();
    EXPECT_FALSE(state.spectrum.open);
    menu(0, 0, 120.0, "Маркер A");
    menu(0, 0, 130.0, "Маркер B");
    const float y = plotOf(0, 0).plotArea.GetCenter().y;
    // Mouse button 1 is the right button, so this opens the plot's menu at 125, between the height
    // markers at 120 and 130.
    gui->click(
        ImVec2(pixelOf(0, 0, 125.0), y), [this] { draw(); }, 1);
    frame();
    const ImVec2 item = centreOf("Спектр между маркерами");
    // The spectrum item is disabled here, so clicking it opens nothing and leaves the menu on
    // screen.
    gui->click(item, [this] { draw(); });
    EXPECT_FALSE(state.spectrum.open);
    EXPECT_EQ(count("Спектр между маркерами"), 1u) << "a click on the disabled item keeps the menu";
}

TEST_F(SpectrumWindow, OnAScaledScreenTheWindowFirstOpensAsMuchLarger) {
    // The destructor sets the content scale back to 1.0 when the test's scope ends, so the tests
    // after this one draw at normal scale.
    struct Scaled {  // a screen at 150 % for this test alone
        Scaled() { plot::SetContentScale(1.5f); }
        ~Scaled() { plot::SetContentScale(1.0f); }
    } scaled;
    openSpectrum();
    EXPECT_EQ(windowSize().x, 960.0f);
    EXPECT_EQ(windowSize().y, 660.0f);
}

}  // namespace
}  // namespace trelvo::test
