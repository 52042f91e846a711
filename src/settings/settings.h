// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The choices Trelvo remembers from one run to the next, kept in a TOML file in the user's
// configuration folder. No GUI: the tools may link it.

#include <filesystem>
#include <ostream>
#include <string>

namespace trelvo {

// The remembered choices; a member's initial value is its default. A new choice is a member
// here and a row of the key table in settings.cpp.
struct Settings {
    std::string lastFolder;       // the folder chosen last; the folder dialog opens there
    bool sharedTimeAxis = false;  // the check mark of «Общая ось времени»
    int windowWidth = 0;          // the window's size in screen coordinates; 0: not known
    int windowHeight = 0;
    // The requirements file that the rides are judged by, in the panel and in the PDF; empty
    // for none.
    std::string requirementsFile;
    // The lift archive: an SQLite file or a PostgreSQL connection URI (without a password);
    // empty for the default file, archiveFilePath().
    std::string archive;

    bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME/trelvo/settings.toml, or ~/.config/trelvo/settings.toml where that is not
// set to an absolute path; empty without either.
std::filesystem::path settingsFilePath();

// Where the GUI library keeps its own layout (window places, column widths):
// $XDG_STATE_HOME/trelvo/imgui.ini, or ~/.local/state/trelvo/imgui.ini; empty without either.
std::filesystem::path guiLayoutFilePath();

// The default lift archive: $XDG_DATA_HOME/trelvo/archive.sqlite, or
// ~/.local/share/trelvo/archive.sqlite; empty without either.
std::filesystem::path archiveFilePath();

// The settings in the file at `path`. A file that does not exist gives the defaults. A file
// that cannot be read or is not TOML gives the defaults too, and a value of the wrong kind
// the default of its key, each with one line on `warnings` that names the file and what is
// wrong. Keys that Trelvo does not know are passed over.
Settings loadSettings(const std::filesystem::path& path, std::ostream& warnings);

// Writes `settings` to the file at `path`, making its folder when there is none, through a
// temporary file renamed over it. On failure the file is left as it was, `error` says why
// and false is returned. A last folder whose name is not UTF-8 is not written.
bool saveSettings(const std::filesystem::path& path, const Settings& settings, std::string& error);

}  // namespace trelvo
