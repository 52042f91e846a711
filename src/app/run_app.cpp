// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/run_app.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/shell.h"
#include "platform/font_lookup.h"
#include "settings/settings.h"
#include "system/display_text.h"
#include "ui/archive_tab/recording_notes.h"
#include "ui/plot/plot.h"

namespace trelvo {

std::string uiFontPath() {
#ifdef _WIN32
    return "C:\\Windows\\Fonts\\Tahoma.ttf";
#else
    std::vector<std::pair<std::uint32_t, std::uint32_t> > ranges;
    // fontGlyphRanges holds pairs of first and last code points ended by a single 0, so each step
    // takes two entries.
    for (const ImWchar* r = fontGlyphRanges; r[0] != 0; r += 2) {
        ranges.emplace_back(r[0], r[1]);
    }
    return platform::findFontFile("Tahoma", ranges);
#endif
}

namespace {

// The content scale of the window as the last content-scale event gave it; 0 when none came
// since the interface was last sized. Set during event polling, read before the next frame.
float reportedContentScale = 0.0f;

float windowContentScale(GLFWwindow* window) {
    float x = 1.0f;
    float y = 1.0f;
    glfwGetWindowContentScale(window, &x, &y);
    // Only the horizontal scale is used, and a non-positive reading falls back to 1.
    return x > 0.0f ? x : 1.0f;
}

void openDroppedPaths(GLFWwindow* /*window*/, int count, const char** paths) {
    // The paths are opened in the order the drop gives them, into the application's own device tab
    // and data sets.
    openPaths(std::vector<std::string>(paths, paths + count), applicationDeviceTab(),
              openDataSets());
}

// The value is only recorded here. runApp's loop applies it after glfwPollEvents returns, between
// frames.
void noteContentScale(GLFWwindow* /*window*/, float x, float /*y*/) { reportedContentScale = x; }

// The GUI library's layout file, in the user's state folder rather than the working one; none
// when that folder cannot be made.
void placeGuiLayoutFile() {
    // The string is static because the GUI library keeps the IniFilename pointer rather than a
    // copy, so the text must outlive the context.
    static std::string path;
    path = guiLayoutFilePath().string();
    std::error_code error;
    if (!path.empty()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    }
    // If the path is empty or the folder cannot be made, the layout is neither loaded nor saved.
    ImGui::GetIO().IniFilename = path.empty() || error ? nullptr : path.c_str();
}

// The window's size, or none while it is minimised.
WindowSize windowSize(GLFWwindow* window) {
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED) != 0) {
        return {};
    }
    WindowSize size;
    glfwGetWindowSize(window, &size.width, &size.height);
    return size;
}

}  // namespace

void reportGlfwError(int error, const char* description) {
    std::fprintf(stderr, "GLFW Error %d: %s\n", error, description);
}

void beginFrame() {
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
}

void presentFrame(GLFWwindow* window) {
    ImGui::Render();
    int displayWidth = 0;
    int displayHeight = 0;
    glfwGetFramebufferSize(window, &displayWidth, &displayHeight);
    glViewport(0, 0, displayWidth, displayHeight);
    glClearColor(0.45f, 0.55f, 0.60f, 1.00f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    // Plot captures read the framebuffer after the GUI is drawn and before the swap, so each saved
    // PNG shows this frame.
    servePlotCaptures(ImGui::GetIO().DisplayFramebufferScale, displayHeight);
    glfwMakeContextCurrent(window);
    glfwSwapBuffers(window);
}

void shutDown(GLFWwindow* window) {
    // The backends go before the contexts they use, and the plotting context goes before the GUI
    // context.
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    plot::DestroyContext();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
}

GLFWwindow* startWindow(const char* title, WindowSize remembered) {
    // The error callback is set before glfwInit, so a failing initialisation is reported too.
    glfwSetErrorCallback(reportGlfwError);
    if (!glfwInit()) {
        return nullptr;
    }
    WindowSize workArea;
    float scale = 1.0f;
    // Without a primary monitor, the work area stays 0 x 0 and the scale stays 1, so
    // initialWindowSize neither scales nor caps.
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor(); monitor != nullptr) {
        int x = 0;
        int y = 0;
        glfwGetMonitorWorkarea(monitor, &x, &y, &workArea.width, &workArea.height);
        float scaleY = 1.0f;
        glfwGetMonitorContentScale(monitor, &scale, &scaleY);
    }
    const WindowSize size = initialWindowSize(remembered, scale, workArea);
    GLFWwindow* window = glfwCreateWindow(size.width, size.height, title, nullptr, nullptr);
    if (window == nullptr) {
        // GLFW is released here, so a failed start leaves nothing for shutDown.
        glfwTerminate();
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    ImGui::CreateContext();
    plot::CreateContext();
    // The layout file is placed before the first frame, when the GUI library reads it.
    placeGuiLayoutFile();

    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavNoCaptureKeyboard;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;

    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL2_Init();
    // The font and style follow the window's own content scale, which may differ from the monitor
    // scale used for the initial size.
    applyContentScale(uiFontPath().c_str(), windowContentScale(window));
    return window;
}

int runApp(const std::vector<std::string>& paths) {
    const std::filesystem::path settingsPath = settingsFilePath();
    // The settings are read before the window exists, because the remembered size decides how
    // large it opens.
    const Settings settings = loadSettings(settingsPath, std::cerr);
    GLFWwindow* window =
        startWindow("Trelvo - Только для ОРВЕН-Д2", {settings.windowWidth, settings.windowHeight});
    if (window == nullptr) {
        return 1;
    }
    // What the application has open; it outlives the frames, and its ride tables are left or
    // waited for before the window goes.
    Workspace workspace(openDataSets());
    applySettings(settings, applicationDeviceTab(), workspace);
    // The tab «Архив» on the archive of the settings, and the archive's notes in the panels'
    // header lines.
    ArchiveTabState archiveTab;
    useArchive(archiveTab, settings.archive);
    RecordingNotes recordingNotes(archiveTab.location);
    // Captures recordingNotes by reference; it lives in runApp until after the frame loop, like
    // workspace.
    workspace.recordingNote = [&recordingNotes](RecordingId id, const DataSet& dataSet) {
        return recordingNotes.noteFor(id, dataSet);
    };
    float contentScale = windowContentScale(window);
    glfwSetWindowContentScaleCallback(window, noteContentScale);
    glfwSetDropCallback(window, openDroppedPaths);
    openPaths(paths, applicationDeviceTab(), openDataSets());

    const ShellPanels panels = applicationPanels(workspace, &archiveTab);
    const auto framebufferSize = [window] {
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        return ImVec2(static_cast<float>(width), static_cast<float>(height));
    };

    while (!glfwWindowShouldClose(window)) {
        glfwPollEvents();
        // Comparing with the current scale skips events that report no change. The stored value is
        // cleared on each pass, so an event is acted on once.
        if (reportedContentScale > 0.0f && reportedContentScale != contentScale) {
            // Moved to a screen of another scale: the font texture is made anew by the
            // backend's next frame.
            contentScale = reportedContentScale;
            applyContentScale(uiFontPath().c_str(), contentScale);
            ImGui_ImplOpenGL2_DestroyFontsTexture();
        }
        reportedContentScale = 0.0f;
        // While the window is minimised, no frame is drawn, and the 10 ms sleep keeps the loop
        // from spinning.
        if (glfwGetWindowAttrib(window, GLFW_ICONIFIED) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        beginFrame();
        drawMainPanel(panels, workspace, framebufferSize);

        presentFrame(window);
    }

    // An empty settings path leaves nowhere to write, so the choices of this run are not kept.
    if (!settingsPath.empty()) {
        std::string error;
        if (!saveSettings(
                settingsPath,
                settingsToRemember(settings, applicationDeviceTab(), workspace, windowSize(window)),
                error)) {
            std::cerr << "trelvo: the settings cannot be saved to "
                      << platform::displayText(settingsPath.string()) << ": " << error << std::endl;
        }
    }
    shutDown(window);
    return 0;
}

}  // namespace trelvo
