// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>

#include "app/app_settings.h"
#include "platform/folder_dialog.h"
#include "platform/font_lookup.h"
#include "platform/open_dialog.h"
#include "platform/png_file.h"
#include "platform/save_dialog.h"
#include "report/report_export.h"
#include "system/display_text.h"
#include "system/start_program.h"
#include "ui/device_tab/device_tab.h"
#include "ui/graph_panels/graph_panel.h"
#include "ui/plot/plot.h"

namespace trelvo {

bool chooseFilesChecked = false;
bool connectChecked = false;

const ImWchar fontGlyphRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x0400, 0x044F,  // Cyrillic capitals and small letters, without U+0450 and on
    0x0451, 0x0451,  // ё, of «Показать всё» and «Расчёт…»
    0x2014, 0x2014,  // the dash of a figure that is not available
    0x2026, 0x2026,  // the ellipsis of menu items that open a dialog
    0x2116, 0x2116,  // the number sign heading the ride table
    0x2192, 0x2192,  // the arrow of a ride's floors, «3 → 9»
    0,
};

namespace {

// The two items after the device menu's own: choosing a requirements file through the open
// dialog (the chosen file's name beside it), and judging by none.
void drawRequirementsItems(const ShellPanels& panels, Workspace& workspace) {
    const std::string& chosen = workspace.requirementsFile;
    const std::string shown =
        platform::displayText(std::filesystem::path(chosen).filename().string());
    if (ImGui::MenuItem("Требования к поездкам…", shown.empty() ? nullptr : shown.c_str(), false,
                        static_cast<bool>(panels.askForRequirementsFile))) {
        const std::string path = panels.askForRequirementsFile(chosen);
        if (!path.empty()) {
            // read again even when it is the same
            chooseRequirementsFile(panels, workspace, path);
        }
    }
    if (ImGui::MenuItem("Без требований", nullptr, chosen.empty()) && !chosen.empty()) {
        chooseRequirementsFile(panels, workspace, "");
    }
}

}  // namespace

void chooseRequirementsFile(const ShellPanels& panels, Workspace& workspace,
                            const std::string& path) {
    workspace.requirementsFile = path;
    if (panels.useRequirementsFile) {
        panels.useRequirementsFile(path);
    }
}

ShellPanels applicationPanels(Workspace& workspace, ArchiveTabState* archiveTab) {
    const SaveFileChooser chooseSaveFile = [](const std::string& suggestedName) {
        return platform::chooseSaveFile("Сохранить график", suggestedName);
    };
    ShellPanels panels;
    panels.drawDeviceTab = [] { drawDeviceTab(); };
    panels.drawGraphPanel = [&workspace, chooseSaveFile](std::size_t position) {
        drawGraphPanel(
            workspace, position,
            [](const SeriesSet& set, const std::string& fileName, bool byHeight) {
                exportReport(set, fileName, byHeight);
            },
            chooseSaveFile);
    };
    panels.drawCompareWindow = [&workspace, chooseSaveFile] {
        drawCompareWindow(workspace.recordings.comparison(), chooseSaveFile);
    };
    panels.askForRequirementsFile = [](const std::string& current) {
        return platform::chooseOpenFile("Требования к поездкам", "Требования (*.toml)", "*.toml",
                                        current);
    };
    panels.useRequirementsFile = [&workspace](const std::string& path) {
        workspace.recordings.useRequirements(loadChosenRequirements(path));
        rememberRequirementsFile(settingsFilePath(), path, std::cerr);
    };
    if (archiveTab != nullptr) {
        ArchiveTabCollaborators with;
        with.openRecording = [&workspace](const std::string& path) {
            openRecording(applicationDeviceTab(), workspace.dataSets, path);
        };
        with.isOpen = [&workspace](const std::string& path) {
            return std::any_of(workspace.dataSets.begin(), workspace.dataSets.end(),
                               [&path](const DataSet& d) { return d.filePath == path; });
        };
        with.chooseSaveFile = [](const std::string& suggestedName) {
            return platform::chooseSaveFile("Протокол PDF", suggestedName);
        };
        with.runProgram = [](const std::vector<std::string>& argv) {
            // Watched to its end: the protocol's failure is shown in the tab.
            return platform::startProgram(argv, std::chrono::hours(1));
        };
        with.chooseFolder = [] { return platform::chooseFolder(); };
        with.chooseRequirements = [] {
            return platform::chooseOpenFile("Требования к поездкам", "Требования (*.toml)",
                                            "*.toml", "");
        };
        panels.drawArchiveTab = [archiveTab, with] { drawArchiveTab(*archiveTab, with); };
        panels.takeRecordingsOpened = [archiveTab] {
            return std::exchange(archiveTab->showRecordings, false);
        };
    }
    return panels;
}

void drawMainPanel(const ShellPanels& panels, Workspace& workspace,
                   const std::function<ImVec2()>& framebufferSize) {
    DataSetList& dataSets = workspace.dataSets;
    // The panel fills the window and stays behind the windows over it (a spectrum, the
    // comparison) when it is clicked, so that they are never lost behind it.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_MenuBar |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("Trelvo", nullptr, flags)) {
        ImGui::SetWindowPos(ImVec2(0, 0));
        const ImVec2 size = framebufferSize();
        if (ImGui::BeginMenuBar()) {
            if (ImGui::BeginMenu("СОРК-1")) {
                ImGui::MenuItem("Выбрать файлы", nullptr, &chooseFilesChecked);
                ImGui::MenuItem("Подключится", nullptr, &connectChecked);
                ImGui::MenuItem("Общая ось времени", nullptr, &workspace.sharedTimeAxis);
                ImGui::Separator();
                drawRequirementsItems(panels, workspace);
                ImGui::EndMenu();
            }
            ImGui::EndMenuBar();
        }
        if (ImGui::BeginTabBar("main_tabs")) {
            const ImGuiTabItemFlags recordingsFlags =
                panels.takeRecordingsOpened && panels.takeRecordingsOpened()
                    ? ImGuiTabItemFlags_SetSelected
                    : 0;
            if (ImGui::BeginTabItem("СОРК-1", nullptr, recordingsFlags)) {
                panels.drawDeviceTab();
                // The size is read afresh on every pass: a graph panel may close its entry.
                for (std::size_t i = 0; i < dataSets.size(); ++i) {
                    dataSets[i].index = static_cast<std::int32_t>(i);
                    panels.drawGraphPanel(i);
                }
                ImGui::EndTabItem();
            }
            if (panels.drawArchiveTab && ImGui::BeginTabItem("Архив")) {
                panels.drawArchiveTab();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        ImGui::SetWindowSize(size);
    }
    ImGui::End();
    if (panels.drawCompareWindow) {
        panels.drawCompareWindow();
    }
}

void servePlotCaptures(ImVec2 framebufferScale, int framebufferHeight) {
    for (plot::PlotCapture& capture : plot::TakeCaptures()) {
        const auto x = static_cast<int>(std::lround(capture.min.x * framebufferScale.x));
        const auto y = static_cast<int>(std::lround(capture.min.y * framebufferScale.y));
        const auto right = static_cast<int>(std::lround(capture.max.x * framebufferScale.x));
        const auto bottom = static_cast<int>(std::lround(capture.max.y * framebufferScale.y));
        std::string error;
        platform::saveFramebufferPng(x, y, right - x, bottom - y, framebufferHeight, capture.path,
                                     error);
        if (capture.done) {
            capture.done(error);
        }
    }
}

bool loadUiFont(const char* fontPath, float pixels) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    // The library treats an unreadable or unusable font file as a programming error; check
    // first so that such a font only falls back to the built-in one.
    bool loaded = false;
    if (fontPath != nullptr && *fontPath != '\0' && platform::isReadableFont(fontPath)) {
        loaded = atlas->AddFontFromFileTTF(fontPath, pixels, nullptr, fontGlyphRanges) != nullptr;
    }
    if (!loaded) {
        // The built-in font is 13 pixels tall where the UI font is 14; it is scaled alike.
        ImFontConfig config;
        config.SizePixels = 13.0f * pixels / uiFontPixels;
        atlas->AddFontDefault(&config);
    }
    atlas->Build();
    return loaded;
}

void applyContentScale(const char* fontPath, float scale) {
    loadUiFont(fontPath, uiFontPixels * scale);
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.ScaleAllSizes(scale);
    ImGui::GetStyle() = style;
    plot::SetContentScale(scale);
}

void openPaths(const std::vector<std::string>& paths, DeviceTabState& deviceTab,
               DataSetList& dataSets) {
    for (const std::string& path : paths) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status)) {
            std::cerr << "trelvo: " << path << ": "
                      << (error ? error.message() : "No such file or directory") << std::endl;
        } else if (std::filesystem::is_directory(status)) {
            useFolder(deviceTab, path);
        } else {
            openRecording(deviceTab, dataSets, path);
        }
    }
}

}  // namespace trelvo
