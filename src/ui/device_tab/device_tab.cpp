// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/device_tab/device_tab.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <exception>
#include <filesystem>
#include <iostream>

#include "platform/folder_dialog.h"
#include "system/display_text.h"

namespace trelvo {

namespace {

void reportFailure(const std::exception& failure) {
    std::cerr << "Error accessing folder: " << failure.what() << std::endl;
}

// A button that shows `text` exactly as it stands. ImGui reads "##" and "###" in a label as
// the end of the visible text and as an identity of its own, so a file name is never passed
// as a label: the button has the fixed hidden label `id` and the text is drawn over it.
bool textButton(const char* id, const std::string& text) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* end = text.data() + text.size();
    const ImVec2 textSize = ImGui::CalcTextSize(text.data(), end, false);
    const bool pressed = ImGui::Button(
        id, ImVec2(textSize.x + style.FramePadding.x * 2, textSize.y + style.FramePadding.y * 2));
    if (ImGui::IsItemVisible()) {
        const ImVec2 min = ImGui::GetItemRectMin();
        ImGui::GetWindowDrawList()->AddText(
            ImVec2(min.x + style.FramePadding.x, min.y + style.FramePadding.y),
            ImGui::GetColorU32(ImGuiCol_Text), text.data(), end);
    }
    return pressed;
}

// The combo of the chosen folder's entries, listed afresh while it is open. Returns whether
// an entry was opened in this frame. The drop-down stays open after a load.
bool drawEntryList(DeviceTabState& state, DataSetList& dataSets, const RecordingLoader& loader) {
    bool opened = false;
    // The preview is drawn below as text: the combo would cut a path at "##".
    if (ImGui::BeginCombo(".DAT Файл устройства", nullptr, ImGuiComboFlags_CustomPreview)) {
        try {
            int position = 0;
            for (const auto& entry : std::filesystem::directory_iterator(state.selectedFolder)) {
                const std::string path = entry.path().string();
                const std::string shown = platform::displayText(path);
                ImGui::PushID(position++);
                const bool pressed = textButton("##entry", shown);
                ImGui::PopID();
                if (pressed) {
                    opened = openRecording(state, dataSets, path, loader);
                    break;
                }
            }
        } catch (const std::exception& failure) {
            reportFailure(failure);
        }
        ImGui::EndCombo();
    }
    if (ImGui::BeginComboPreview()) {
        ImGui::TextUnformatted(platform::displayText(state.selectedFile).c_str());
        ImGui::EndComboPreview();
    }
    return opened;
}

}  // namespace

void useFolder(DeviceTabState& state, const std::string& folder) {
    state.selectedFolder = folder;
    if (!folder.empty()) {
        state.dialogFolder = folder;
    }
    std::cout << state.selectedFolder << " - VAR - PATH\n" << std::flush;
    state.folderChosen = true;
    state.fileLoaded = false;
}

bool openRecording(DeviceTabState& state, DataSetList& dataSets, const std::string& path,
                   const RecordingLoader& loader) {
    try {
        state.selectedFile = path;
        DataSet dataSet = loadRecording(state.selectedFile, loader.decode, loader.motion);
        state.fileLoaded = true;
        loader.append(dataSets, std::move(dataSet));
        return true;
    } catch (const std::exception& failure) {
        reportFailure(failure);
        return false;
    }
}

void drawDeviceTab(DeviceTabState& state, const FolderChooser& chooseFolder, DataSetList& dataSets,
                   const RecordingLoader& loader) {
    if (ImGui::Button("Выберите папку")) {
        useFolder(state, chooseFolder(state.dialogFolder));
    }
    ImGui::SameLine();
    if (state.folderChosen && drawEntryList(state, dataSets, loader)) {
        return;  // the rest is drawn again from the next frame on
    }
    if (state.fileLoaded) {
        ImGui::Text("Открыть файл - ");
        ImGui::SameLine();
        if (textButton("##reopen", platform::displayText(state.selectedFile)) &&
            openRecording(state, dataSets, state.selectedFile, loader)) {
            return;
        }
    }
    ImGui::Separator();
}

DeviceTabState& applicationDeviceTab() {
    static DeviceTabState state;
    return state;
}

void drawDeviceTab() {
    drawDeviceTab(applicationDeviceTab(), platform::chooseFolder, openDataSets());
}

}  // namespace trelvo
