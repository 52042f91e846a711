// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace trelvo {
namespace {

using test::readFile;
using test::TempDir;

// Writes through a temporary stream, which is flushed and closed at the end of the statement, so
// the whole text is on disk before the next load reads it; binary mode keeps the bytes exactly as
// given.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Settings, WhatIsSavedIsLoadedAgainAndTheFolderIsMadeOnTheWay) {
    TempDir dir;
    // Neither "config" nor "trelvo" exists yet, so this save must make both folders; the values
    // hold Cyrillic, quotes and a comma to check that they are quoted and read back exactly.
    const std::filesystem::path path = dir.path() / "config" / "trelvo" / "settings.toml";
    Settings saved;
    saved.lastFolder = "/home/u/Записи лифта \"А\"";
    saved.sharedTimeAxis = true;
    saved.windowWidth = 1920;
    saved.windowHeight = 1080;
    saved.requirementsFile = "/home/u/Требования/лифт 1,6.toml";
    saved.archive = "postgresql://archive.example.org/lifts";
    std::string error;
    ASSERT_TRUE(saveSettings(path, saved, error)) << error;
    std::ostringstream warnings;
    EXPECT_EQ(loadSettings(path, warnings), saved);
    EXPECT_EQ(warnings.str(), "");
    EXPECT_NE(readFile(path).find("window_width = 1920"), std::string::npos) << readFile(path);

    // Saving again replaces the file whole, and leaves nothing beside it.
    saved.windowWidth = 800;
    ASSERT_TRUE(saveSettings(path, saved, error)) << error;
    EXPECT_EQ(loadSettings(path, warnings).windowWidth, 800);
    // The folder holds exactly one entry after the second save, so replacing the file leaves no
    // temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);

    // A folder whose name is not UTF-8 cannot stand in TOML: it is not remembered.
    saved.lastFolder = "/home/u/\xFFrec";
    // The save still succeeds: only the folder is dropped, while the other fields and the absence
    // of warnings show that the rest of the file was written and read as usual.
    ASSERT_TRUE(saveSettings(path, saved, error)) << error;
    const Settings loaded = loadSettings(path, warnings);
    EXPECT_EQ(loaded.lastFolder, "");
    EXPECT_EQ(loaded.windowWidth, 800);
    EXPECT_EQ(loaded.requirementsFile, saved.requirementsFile);
    EXPECT_EQ(warnings.str(), "");

    // «Без требований»: an empty name reads back as none.
    saved.requirementsFile.clear();
    ASSERT_TRUE(saveSettings(path, saved, error)) << error;
    EXPECT_EQ(loadSettings(path, warnings).requirementsFile, "");
}

TEST(Settings, AMissingFileGivesTheDefaultsWithoutAWord) {
    TempDir dir;
    std::ostringstream warnings;
    EXPECT_EQ(loadSettings(dir.path() / "none.toml", warnings), Settings{});
    // An empty path is treated like a missing file, with defaults and no warning.
    EXPECT_EQ(loadSettings({}, warnings), Settings{});
    EXPECT_EQ(warnings.str(), "");
}

// A syntax error loses the whole file, while a wrong value for one key loses only that key, the
// others still being read (window_height = 700 survives); a string, a negative number and a float
// all count as wrong widths; an unknown key and an empty file raise no warning.
TEST(Settings, ABrokenFileOrValueGivesTheDefaultsWithOneLineThatNamesIt) {
    struct Case {
        const char* text;
        Settings expected;
        const char* said;  // in the one warning line; "" for none
    };
    Settings wideOnly;
    wideOnly.windowHeight = 700;
    Settings sharedOnly;
    sharedOnly.sharedTimeAxis = true;
    const Case cases[] = {
        {"window_width = \n", {}, "line 1"},
        {"[[[\n", {}, "line 1"},
        {"window_width = \"wide\"\nwindow_height = 700\n", wideOnly, "window_width"},
        {"window_width = -5\nwindow_height = 700\n", wideOnly, "window_width"},
        {"window_width = 1e3\nwindow_height = 700\n", wideOnly, "window_width"},
        {"shared_time_axis = true\nlast_folder = 7\n", sharedOnly, "last_folder"},
        {"shared_time_axis = true\nrequirements = \"/x.toml\"\n", sharedOnly, ""},  // unknown
        {"", {}, ""},
    };
    TempDir dir;
    const std::filesystem::path path = dir.path() / "settings.toml";
    for (const Case& c : cases) {
        writeText(path, c.text);
        std::ostringstream warnings;
        EXPECT_EQ(loadSettings(path, warnings), c.expected) << c.text;
        const std::string said = warnings.str();
        // An empty `said` means the case must produce no warning at all, so the prefix and
        // single-line checks below are skipped.
        if (*c.said == '\0') {
            EXPECT_EQ(said, "") << c.text;
            continue;
        }
        // rfind with position 0 only matches at the start, so this checks that the warning begins
        // with the program name and the file's path.
        EXPECT_EQ(said.rfind("trelvo: " + path.string() + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The first newline is the last character, so the warning is exactly one line and ends in
        // a newline.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    }

    // A folder where the file should be cannot be read.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    std::ostringstream warnings;
    EXPECT_EQ(loadSettings(path, warnings), Settings{});
    EXPECT_NE(warnings.str().find("cannot be read"), std::string::npos) << warnings.str();
}

TEST(Settings, AConfigFolderThatCannotBeMadeFailsTheSaveAndLeavesNothing) {
    TempDir dir;
    // A plain file named "config" stands where the folder must be made; the failed save reports an
    // error and leaves that file's content unchanged.
    writeText(dir.path() / "config", "a file where the folder should be");
    std::string error;
    EXPECT_FALSE(
        saveSettings(dir.path() / "config" / "trelvo" / "settings.toml", Settings{}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(dir.path() / "config"), "a file where the folder should be");

    error.clear();
    EXPECT_FALSE(saveSettings({}, Settings{}, error));
    EXPECT_FALSE(error.empty());
}

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    // The old value is kept only when the variable is set, so the destructor can tell "was unset"
    // from "was empty"; a null `value` unsets the variable for the test.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so `name` must outlive the object; the string literals used here
    // always do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Settings, TheFilesLiveWhereTheXdgBaseDirectoriesSay) {
    struct Case {
        const char* config;
        const char* state;
        const char* home;
        const char* data;
        const char* settings;
        const char* layout;
        const char* archive;
    };
    // An absolute XDG variable is used as given; an unset, empty or relative one falls back to
    // HOME's ".config", ".local/state" or ".local/share"; with neither, every path is empty.
    const Case cases[] = {
        {"/cfg", "/st", "/home/u", "/dat", "/cfg/trelvo/settings.toml", "/st/trelvo/imgui.ini",
         "/dat/trelvo/archive.sqlite"},
        {nullptr, nullptr, "/home/u", nullptr, "/home/u/.config/trelvo/settings.toml",
         "/home/u/.local/state/trelvo/imgui.ini", "/home/u/.local/share/trelvo/archive.sqlite"},
        {"relative", "", "/home/u", "rel", "/home/u/.config/trelvo/settings.toml",
         "/home/u/.local/state/trelvo/imgui.ini",
         "/home/u/.local/share/trelvo/archive.sqlite"},  // not absolute: passed over
        {nullptr, nullptr, nullptr, nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        // These objects are made anew in each pass, so every case starts from the environment the
        // test began with, restored in reverse order at the end of the pass.
        const ScopedEnv config("XDG_CONFIG_HOME", c.config);
        const ScopedEnv state("XDG_STATE_HOME", c.state);
        const ScopedEnv home("HOME", c.home);
        const ScopedEnv data("XDG_DATA_HOME", c.data);
        EXPECT_EQ(settingsFilePath(), c.settings);
        EXPECT_EQ(guiLayoutFilePath(), c.layout);
        EXPECT_EQ(archiveFilePath(), c.archive);
    }
}

}  // namespace
}  // namespace trelvo
