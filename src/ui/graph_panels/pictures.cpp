// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a plot as a picture: the menu item, the capture in the next frame, its outcome.

#include "ui/graph_panels/pictures.h"

#include <imgui.h>

#include "ui/plot/plot.h"

namespace trelvo {

// Only the last dot ends the name, and only when it is past the first character: "LIFT0001.DAT"
// with "Акселерация" gives "LIFT0001-Акселерация.png", "a.b.c" keeps "a.b", and ".dat" stays
// whole.
std::string pictureName(const std::string& source, const char* plotTitle) {
    std::string name = source;
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name + "-" + plotTitle + ".png";
}

void drawPictureMenuItem(PictureState& state, const std::string& source, const char* plotTitle,
                         int tab, const SaveFileChooser& chooseSaveFile) {
    // Without a chooser the item is drawn disabled, so the chooser is only called after a click on
    // an enabled item.
    if (ImGui::MenuItem("Сохранить как PNG…", nullptr, false, chooseSaveFile != nullptr)) {
        const std::string path = chooseSaveFile(pictureName(source, plotTitle));
        // An empty path means the user cancelled, and nothing is queued.
        if (!path.empty()) {
            // Taken in the next frame, when the menu has gone.
            state.captureTab = tab;
            state.capturePath = path;
        }
    }
}

// Only the tab that was queued captures, and captureTab is reset to -1 first so that the picture
// is taken once and not again in later frames.
void capturePictureIfAsked(PictureState& state, int tab) {
    if (state.captureTab != tab) {
        return;
    }
    state.captureTab = -1;
    // The lambda holds its own copy of the shared Result pointer and of the path, so it writes the
    // outcome that drawPictureOutcome reads whenever the plot code calls it, and a path queued
    // later does not change its message.
    plot::CaptureNextPlot(state.capturePath, [result = state.result,
                                              path = state.capturePath](const std::string& error) {
        // An empty error string counts as success.
        result->failed = !error.empty();
        result->text =
            error.empty() ? "Сохранено: " + path : "Не удалось сохранить " + path + ": " + error;
    });
}

void drawPictureOutcome(const PictureState& state) {
    // Nothing is drawn until the first capture has reported.
    if (state.result->text.empty()) {
        return;
    }
    // A failure is drawn in red, and a success in the style's ordinary text colour.
    const ImVec4 colour = state.result->failed ? ImVec4(1.0f, 0.4f, 0.4f, 1.0f)
                                               : ImGui::GetStyleColorVec4(ImGuiCol_Text);
    ImGui::TextColored(colour, "%s", state.result->text.c_str());
}

}  // namespace trelvo
