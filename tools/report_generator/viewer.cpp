// SPDX-License-Identifier: GPL-3.0-or-later
#include "report_generator/viewer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "system/start_program.h"

namespace trelvo::reportgen {

bool desktopAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

std::string openInViewer(const std::string& path) {
    std::error_code ec;
    // An absolute path never starts with '-', so it cannot pass for an option.
    std::string absolute = std::filesystem::absolute(path, ec).string();
    if (ec) return "cannot resolve " + path + ": " + ec.message();

    // xdg-open hands the file on and returns at once with most desktops; some keep it until
    // the viewer closes. Report an early failure, and otherwise leave it running.
    return platform::startProgram({"xdg-open", absolute}, std::chrono::seconds(2));
}

}  // namespace trelvo::reportgen
