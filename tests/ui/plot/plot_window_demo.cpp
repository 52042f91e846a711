// SPDX-License-Identifier: GPL-3.0-or-later
// A real window with the plots of one made-up elevator ride, drawn the way the graph panel
// draws them: for looking at the plots on a desktop and for the window test's screenshot.
// Usage: plot_window_demo [seconds]; without a limit it runs until the window is closed.
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "app/run_app.h"
#include "app/shell.h"
#include "ui/plot/plot.h"

namespace {

using namespace trelvo;

// Builds six made-up series of one elevator ride (three noisy acceleration axes, two speeds and a
// sound level) and draws them each frame in a full-window ImGui window through the plot module.
// Each series is sampled 60000 times into a ring of 50000 SeriesPoint, so every ring has wrapped
// and the plots must start at its offset. main opens the window through the app shell and builds
// the rings once, before the loop. Each frame it polls events, checks the optional time limit, and
// draws two plots between beginFrame and presentFrame; shutDown closes the window after the loop.
struct SeriesPoint {
    float value;
    float position;
};

// A ring of `capacity` points that has been fed `fed` samples: its oldest is at `offset`.
struct Ring {
    std::vector<SeriesPoint> points;
    int offset = 0;
};

constexpr int kCapacity = 50000;
// Only the newest 50000 samples stay: samples 50000 to 59999 overwrite slots 0 to 9999, so offset
// ends at 10000, where sample 10000, the oldest kept, lies.
constexpr int kSamples = 60000;  // more than fit: the ring has wrapped

// A ride up, a stop, a ride down: speed in m/s against time in ms.
float rideSpeed(float seconds) {
    // Zero outside 0 to 200 s; ramp = min(t, 200 - t) / 8 makes the speed climb linearly to 1.6
    // over the first 8 s and fall over the last 8 s, e.g. t = 4 gives 0.8.
    const auto trip = [](float t) {
        if (t < 0 || t > 200) {
            return 0.0f;
        }
        const float ramp = std::min(t, 200 - t) / 8.0f;
        return 1.6f * std::min(1.0f, ramp);
    };
    // The upward trip starts at 60 s and the downward one, negated, at 330 s, leaving a stop
    // between 260 s and 330 s.
    return trip(seconds - 60) - trip(seconds - 330);
}

// A plain function pointer, so the lambdas passed in main must capture nothing; sample i sits at i
// * 10 ms, matching the 0.01 s step of seconds().
Ring makeRing(float (*value)(int)) {
    Ring ring;
    ring.points.reserve(kCapacity);
    for (int i = 0; i < kSamples; ++i) {
        const SeriesPoint p{value(i), static_cast<float>(i) * 10.0f};
        // Appends until the capacity is reached, then overwrites the oldest slot and moves offset
        // on, modulo the capacity.
        if (static_cast<int>(ring.points.size()) < kCapacity) {
            ring.points.push_back(p);
        } else {
            ring.points[static_cast<std::size_t>(ring.offset)] = p;
            ring.offset = (ring.offset + 1) % kCapacity;
        }
    }
    return ring;
}

// A deterministic integer hash of the index and salt, so each run and each screenshot shows the
// same noise; unsigned arithmetic wraps, so the multiplications cannot overflow into undefined
// behaviour.
float noise(int i, int salt) {
    unsigned h = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // The low 16 bits scaled to 0..1, then shifted to -0.5..0.5.
    return static_cast<float>(h & 0xffff) / 65535.0f - 0.5f;
}

float seconds(int i) { return static_cast<float>(i) * 0.01f; }
// A forward difference over one sample, scaled by 100 to give a per-second rate: on a ramp the
// speed rises by 0.002 per sample, which gives 0.2 m/s^2.
float accel(int i) { return (rideSpeed(seconds(i) + 0.01f) - rideSpeed(seconds(i))) * 100.0f; }

void drawLine(const char* label, const Ring& ring, ImVec4 color) {
    plot::SetNextLineStyle(color, 2.0f);
    // X and Y are read from one interleaved array through the point stride, and ring.offset makes
    // the line start at the oldest sample; points[0] exists because makeRing always adds kSamples
    // points.
    plot::PlotLine(label, &ring.points[0].position, &ring.points[0].value,
                   static_cast<int>(ring.points.size()), 0, ring.offset, sizeof(SeriesPoint));
}

}  // namespace

int main(int argc, char** argv) {
    // atof gives 0 for text that is not a number, so a bad or non-positive argument means running
    // until the window closes.
    const double limit = argc > 1 ? std::atof(argv[1]) : 0.0;
    GLFWwindow* window = startWindow("Trelvo plot demo");
    if (window == nullptr) {
        return 1;
    }
    // With no ini file, ImGui neither reads nor saves window layout between runs.
    ImGui::GetIO().IniFilename = nullptr;
    if (uiFontPath().empty()) {
        std::fprintf(stderr, "no UI font found; using the built-in one\n");
    }

    const Ring accelX = makeRing([](int i) { return accel(i) + 0.08f * noise(i, 1); });
    const Ring accelZ = makeRing([](int i) { return 0.5f * accel(i) + 0.05f * noise(i, 2); });
    const Ring accelY = makeRing([](int i) { return -0.3f * accel(i) + 0.05f * noise(i, 3); });
    const Ring speed = makeRing([](int i) { return std::fabs(rideSpeed(seconds(i))); });
    // The station's reading trails the computed speed by 0.7 s and is 2% lower, so the two lines
    // stay apart.
    const Ring station =
        makeRing([](int i) { return std::fabs(rideSpeed(seconds(i) - 0.7f)) * 0.98f; });
    const Ring sound = makeRing([](int i) {
        // The first 40 of every 9000 samples, which is 0.4 s every 90 s, are silent.
        if (i % 9000 < 40) {
            return -std::numeric_limits<float>::infinity();  // a silent sample
        }
        // The log10 argument is at least 1, because noise + 0.5 lies in 0..1, so every sample that
        // is not silent is 0 dB or more.
        return 20.0f * std::log10(1.0f + std::fabs(accel(i)) * 4 + 0.3f * (noise(i, 4) + 0.5f));
    });

    const auto started = std::chrono::steady_clock::now();
    while (!glfwWindowShouldClose(window)) {
        glfwPollEvents();
        // The limit counts from after the rings are built, so building them does not use up the
        // time.
        if (limit > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
                limit) {
            break;
        }
        beginFrame();
        int width = 0;
        int height = 0;
        // The window is sized from the framebuffer every frame, so it keeps filling the window
        // after a resize.
        glfwGetFramebufferSize(window, &width, &height);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
        ImGui::Begin(
            "Trelvo", nullptr,
            ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse);
        ImGui::Text("Графики:");
        if (plot::BeginPlot("Акселерация", ImVec2(-1, 0))) {
            plot::SetupAxisFormat(plot::Axis::X1, "%g мс");
            plot::SetupAxisFormat(plot::Axis::Y1, "%g м/c^2");
            plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
            drawLine("Ускорение X", accelX, ImVec4(1, 0, 0, 2));
            drawLine("Ускорение Z", accelZ, ImVec4(0, 1, 0, 2));
            drawLine("Ускорение Y", accelY, ImVec4(0, 0, 1, 2));
            drawLine("Математический расчет скорости кабины", speed, ImVec4(0, 1, 1, 2));
            drawLine("Данные скорости от станции управления", station, ImVec4(1, 0, 1, 2));
            plot::EndPlot();
        }
        if (plot::BeginPlot("Звук", ImVec2(-1, 0))) {
            plot::SetupAxisFormat(plot::Axis::X1, "%g мс");
            plot::SetupAxisFormat(plot::Axis::Y1, "%g db");
            plot::SetAxes(plot::Axis::X1, plot::Axis::Y1);
            drawLine("Шум", sound, ImVec4(1, 0, 0, 2));
            plot::EndPlot();
        }
        ImGui::End();
        presentFrame(window);
    }

    shutDown(window);
    return 0;
}
