// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/gui_harness.h"

#include <imgui_internal.h>

#include "ui/plot/plot.h"

namespace trelvo::test {

// The window name is hashed from seed 0, then each part is hashed seeded with the ID so far: a
// string by its characters, an int by its bytes. The order of `path` therefore matters, and it
// must match the order of the pushes the drawing code makes.
ImGuiID itemId(const std::string& window, std::initializer_list<IdPart> path) {
    ImGuiID seed = ImHashStr(window.c_str());
    for (const IdPart& part : path) {
        if (const auto* label = std::get_if<std::string>(&part)) {
            seed = ImHashStr(label->c_str(), 0, seed);
        } else {
            const int n = std::get<int>(part);
            seed = ImHashData(&n, sizeof(n), seed);
        }
    }
    return seed;
}

GuiHarness::GuiHarness(ImVec2 displaySize) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    plot::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No ini file is read or written, so earlier runs cannot change window positions between
    // tests.
    io.IniFilename = nullptr;
    io.DisplaySize = displaySize;
    // A fixed frame time makes timing-based behaviour such as double clicks the same in every run.
    io.DeltaTime = 1.0f / 60.0f;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    for (int key = 0; key < ImGuiKey_COUNT; ++key) {
        io.KeyMap[key] = key;  // keyboard navigation needs every key mapped somewhere
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the font atlas, which ImGui needs before the first NewFrame; without a renderer the
    // pixels are dropped.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    ImGui::StyleColorsDark();
}

// Torn down in the reverse order of creation, the plotting context before the GUI context.
GuiHarness::~GuiHarness() {
    plot::DestroyContext();
    ImGui::DestroyContext(context_);
}

void GuiHarness::frame(const std::function<void()>& draw) {
    // Making this context current in each frame lets several harnesses live side by side.
    ImGui::SetCurrentContext(context_);
    ImGui::NewFrame();
    draw();
    ImGui::Render();
    ++frames_;
    // The wheel is cleared after the frame, so a step added by mouseWheel acts in exactly one
    // frame; mouseWheel adds with +=, so two calls before a frame add up.
    ImGui::GetIO().MouseWheel = 0.0f;
    ImGui::GetIO().MouseWheelH = 0.0f;
}

void GuiHarness::activate(ImGuiID id) {
    ImGui::SetCurrentContext(context_);
    ImGui::ActivateItem(id);
}

// Mouse position and buttons stay as set until changed, carrying over into every later frame.
void GuiHarness::mouseMove(ImVec2 pos) { ImGui::GetIO().MousePos = pos; }

void GuiHarness::mouseButton(int button, bool down) { ImGui::GetIO().MouseDown[button] = down; }

void GuiHarness::mouseWheel(float vertical, float horizontal) {
    ImGui::GetIO().MouseWheel += vertical;
    ImGui::GetIO().MouseWheelH += horizontal;
}

// The press and the release each need a frame of their own, since ImGui detects them against the
// previous frame's state; moving first lets the widget under the pointer be hovered before the
// press.
void GuiHarness::click(ImVec2 pos, const std::function<void()>& draw, int button) {
    mouseMove(pos);
    frame(draw);
    mouseButton(button, true);
    frame(draw);
    mouseButton(button, false);
    frame(draw);
}

// Both presses land at the same spot four frames apart (about 67 ms at 1/60 s a frame), which
// keeps them close enough in time and place to count as a double click.
void GuiHarness::doubleClick(ImVec2 pos, const std::function<void()>& draw) {
    mouseMove(pos);
    frame(draw);
    for (int i = 0; i < 2; ++i) {
        mouseButton(0, true);
        frame(draw);
        mouseButton(0, false);
        frame(draw);
    }
}

void GuiHarness::drag(ImVec2 from, ImVec2 to, const std::function<void()>& draw, int button,
                      int steps) {
    mouseMove(from);
    frame(draw);
    mouseButton(button, true);
    frame(draw);
    for (int i = 1; i <= steps; ++i) {
        // i runs from 1 to steps, so the pointer moves on from `from` straight away and lands
        // exactly on `to`; from (0,0) to (40,0) in 4 steps it visits x = 10, 20, 30, 40.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        mouseMove(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        frame(draw);
    }
    mouseButton(button, false);
    frame(draw);
}

}  // namespace trelvo::test
