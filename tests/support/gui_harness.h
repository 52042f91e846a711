// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <imgui.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <variant>

namespace trelvo::test {

// One step of a widget's identity: a label (or ID string) or a pushed integer.
using IdPart = std::variant<std::string, int>;

// The identity ImGui gives a widget: `window` is the name of the window the widget lives
// in (a top-level window, or a popup such as "##Combo_00" or "##Menu_00"); `path` is what is
// on the ID stack below it, ending with the widget's own label. For example the device
// folder button is itemId("Trelvo", {"main_tabs", "СОРК-1", "Выберите папку"}).
ImGuiID itemId(const std::string& window, std::initializer_list<IdPart> path);

// A GUI context with no window: fonts built, a fixed display size, no settings file. Each
// frame() runs one whole frame (NewFrame, the caller's drawing, Render), as the shell does,
// with the plotting context alive throughout.
class GuiHarness {
public:
    explicit GuiHarness(ImVec2 displaySize = ImVec2(1280, 720));
    ~GuiHarness();
    GuiHarness(const GuiHarness&) = delete;
    GuiHarness& operator=(const GuiHarness&) = delete;

    void frame(const std::function<void()>& draw);

    // Presses the widget with this identity in the next frame, as the keyboard's activate
    // key would: buttons report a press, checkboxes and menu items toggle, combos open.
    // The widget must be drawn (and not clipped) in that frame.
    void activate(ImGuiID id);

    // Mouse input for the next frame, in display coordinates.
    void mouseMove(ImVec2 pos);
    void mouseButton(int button, bool down);
    void mouseWheel(float vertical, float horizontal = 0.0f);
    // Moves there, presses and releases the button over two frames of `draw`.
    void click(ImVec2 pos, const std::function<void()>& draw, int button = 0);
    void doubleClick(ImVec2 pos, const std::function<void()>& draw);
    // Presses the button at `from`, moves to `to` over `steps` frames and releases it there.
    void drag(ImVec2 from, ImVec2 to, const std::function<void()>& draw, int button = 0,
              int steps = 4);

    ImDrawData* drawData() const { return ImGui::GetDrawData(); }
    int frameCount() const { return frames_; }

private:
    ImGuiContext* context_ = nullptr;
    int frames_ = 0;
};

}  // namespace trelvo::test
