// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace trelvo {

// Asks the user where to save a picture, suggesting `suggestedName` in the working folder;
// returns the chosen path, or "" when the user cancels.
using SaveFileChooser = std::function<std::string(const std::string& suggestedName)>;

// A picture of a plot waiting for the next frame, and how the last one went.
struct PictureState {
    int captureTab = -1;
    std::string capturePath;
    struct Result {
        bool failed = false;
        std::string text;
    };
    std::shared_ptr<Result> result = std::make_shared<Result>();
};

// The name offered for a picture of the plot titled `plotTitle` that shows `source` (a
// recording's file name, or what else the plot shows): the source without its extension
// and the plot's title, "LIFT0001-Акселерация.png".
std::string pictureName(const std::string& source, const char* plotTitle);

// The plot menu's item «Сохранить как PNG…» of chart `tab`, titled `plotTitle`, showing
// `source`: asks `chooseSaveFile` for the file, offering pictureName (without a chooser the
// item is disabled), and has the plot taken in the next frame.
void drawPictureMenuItem(PictureState& state, const std::string& source, const char* plotTitle,
                         int tab, const SaveFileChooser& chooseSaveFile);

// Before the plot of chart `tab` is begun: has it taken when a picture of it is waiting.
void capturePictureIfAsked(PictureState& state, int tab);

// Under the plot: how saving the last picture went, when one was saved.
void drawPictureOutcome(const PictureState& state);

}  // namespace trelvo
