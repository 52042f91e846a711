#include "report_generator/viewer.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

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

    char program[] = "xdg-open";
    char* argv[] = {program, absolute.data(), nullptr};
    pid_t child = 0;
    const int rc = ::posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
    if (rc != 0) return std::string("cannot start xdg-open: ") + std::strerror(rc);

    // xdg-open hands the file on and returns at once with most desktops; some keep it until
    // the viewer closes. Report an early failure, and otherwise leave it running.
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(2);
    while (steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
            return WIFEXITED(status) ? "xdg-open could not open the report (exit status " +
                                           std::to_string(WEXITSTATUS(status)) + ")"
                                     : std::string("xdg-open ended abnormally");
        }
        if (done < 0 && errno != EINTR) return {};
        std::this_thread::sleep_for(milliseconds(20));
    }
    return {};
}

}  // namespace trelvo::reportgen
