// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: where it is, the table of its keys, reading and writing it.

#include "settings/settings.h"

#include <toml++/toml.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>
#include <variant>

#include "system/atomic_file.h"
#include "system/display_text.h"

namespace trelvo {

namespace {

// ---- where ----------------------------------------------------------------------------------

// $variable/trelvo/name where the variable holds an absolute path, else $HOME/underHome/
// trelvo/name, as the XDG base directories have it; empty without either.
std::filesystem::path userFile(const char* variable, const char* underHome, const char* name) {
    // The folder stays empty until one of the two sources is chosen; a relative value of the
    // variable is not used and falls through to HOME.
    std::filesystem::path folder;
    // For example, XDG_CONFIG_HOME=/tmp/cfg gives /tmp/cfg/trelvo/settings.toml, while
    // XDG_CONFIG_HOME=cfg is relative and HOME is used instead.
    if (const char* value = std::getenv(variable);
        value != nullptr && std::filesystem::path(value).is_absolute()) {
        folder = value;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        // HOME is only checked for being set and not empty, not for being absolute.
        folder = std::filesystem::path(home) / underHome;
    } else {
        // The empty path is what loadSettings and saveSettings test for: loading then gives the
        // defaults, and saving gives an error.
        return {};
    }
    return folder / "trelvo" / name;
}

// ---- keys -----------------------------------------------------------------------------------

using Member = std::variant<std::string Settings::*, bool Settings::*, int Settings::*>;

// One row of the key table: std::visit on the member's type picks the read overload when loading
// and the write overload when saving.
struct Key {
    // Used both to look the value up when loading and as the inserted key when saving, so renaming
    // it leaves old files' values as unknown keys that are passed over.
    const char* name;
    Member member;
};

// Every remembered choice: its key in the file and its member.
const Key kKeys[] = {
    {"last_folder", &Settings::lastFolder},
    {"shared_time_axis", &Settings::sharedTimeAxis},
    {"window_width", &Settings::windowWidth},
    {"window_height", &Settings::windowHeight},
    {"requirements_file", &Settings::requirementsFile},
    {"archive", &Settings::archive},
};

// The largest window side the file may give, in screen coordinates.
constexpr std::int64_t kLargestSide = 100000;

// Sets the member from the file's value; false when the value is of another kind.
bool read(Settings& s, std::string Settings::*member, const toml::node& value) {
    // as_string is null for any other kind of node: last_folder = 5 leaves the member at its
    // default and returns false, and loadSettings then warns.
    const toml::value<std::string>* text = value.as_string();
    if (text != nullptr) {
        s.*member = text->get();
    }
    return text != nullptr;
}

// Only TOML true and false are taken; "yes" or 1 are refused.
bool read(Settings& s, bool Settings::*member, const toml::node& value) {
    const toml::value<bool>* flag = value.as_boolean();
    if (flag != nullptr) {
        s.*member = flag->get();
    }
    return flag != nullptr;
}

// TOML integers are 64-bit; only 0 to kLargestSide is taken, so window_width = 1280 is set while
// -1, 200000 or the float 1280.0 are refused.
bool read(Settings& s, int Settings::*member, const toml::node& value) {
    const toml::value<std::int64_t>* number = value.as_integer();
    if (number == nullptr || number->get() < 0 || number->get() > kLargestSide) {
        return false;
    }
    // The range check above keeps the value within int before it is narrowed.
    s.*member = static_cast<int>(number->get());
    return true;
}

// Applies to every string key: a value that repairUtf8 would change is not well-formed UTF-8 and
// is left out, so the next load keeps that key's default.
void write(toml::table& table, const char* name, const std::string& text) {
    if (platform::repairUtf8(text) == text) {  // TOML holds UTF-8 alone
        table.insert(name, text);
    }
}

void write(toml::table& table, const char* name, bool flag) { table.insert(name, flag); }

// Widened because toml++ keeps integers as std::int64_t.
void write(toml::table& table, const char* name, int number) {
    table.insert(name, static_cast<std::int64_t>(number));
}

}  // namespace

// ---- files ----------------------------------------------------------------------------------

std::filesystem::path settingsFilePath() {
    return userFile("XDG_CONFIG_HOME", ".config", "settings.toml");
}

std::filesystem::path guiLayoutFilePath() {
    // The state folder, not the config folder: the layout belongs to the GUI library, not to the
    // key table.
    return userFile("XDG_STATE_HOME", ".local/state", "imgui.ini");
}

std::filesystem::path archiveFilePath() {
    return userFile("XDG_DATA_HOME", ".local/share", "archive.sqlite");
}

// Starts from the defaults, and each early return gives back the untouched defaults; only the key
// loop below changes members.
Settings loadSettings(const std::filesystem::path& path, std::ostream& warnings) {
    Settings settings;
    // The error_code overloads keep exists and is_regular_file from throwing; an error while
    // checking counts as not existing, so the defaults come back with no warning.
    std::error_code missing;
    if (path.empty() || !std::filesystem::exists(path, missing)) {
        return settings;
    }
    // Built once as the prefix of every warning; displayText turns the path into UTF-8 for the
    // message.
    const std::string where = "trelvo: " + platform::displayText(path.string()) + ": ";
    std::string text;
    // A folder or other non-regular file at the path is reported as unreadable rather than parsed.
    bool readable = std::filesystem::is_regular_file(path, missing);
    if (readable) {
        try {
            std::ifstream in(path, std::ios::binary);
            // Reads the whole file into memory, since toml::parse is given the text.
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // A failed open leaves the text empty; is_open catches that, so an unopenable file
            // warns instead of parsing as an empty table.
            readable = in.is_open() && !in.bad();
        } catch (const std::exception&) {  // a read that fails part way
            readable = false;
        }
    }
    if (!readable) {
        warnings << where << "cannot be read; the default settings are used" << std::endl;
        return settings;
    }
    toml::table table;
    try {
        // The path is passed as the source name; a parse error throws toml::parse_error with the
        // position where it begins.
        table = toml::parse(text, path.string());
    } catch (const toml::parse_error& e) {
        warnings << where << "line " << e.source().begin.line << ": " << e.description()
                 << "; the default settings are used" << std::endl;
        return settings;
    }
    // Only table keys named in kKeys are looked up, so unknown keys in the file are never visited
    // and the order of keys in the file does not matter.
    for (const Key& key : kKeys) {
        const toml::node* value = table.get(key.name);
        if (value == nullptr) {
            continue;
        }
        // The generic lambda calls the read overload that matches the member pointer held in the
        // variant.
        const bool taken =
            std::visit([&](auto member) { return read(settings, member, *value); }, key.member);
        // A refused value warns once for its key and leaves only that member at its default; the
        // other keys still load.
        if (!taken) {
            warnings << where << key.name << " has no usable value; its default is used"
                     << std::endl;
        }
    }
    return settings;
}

bool saveSettings(const std::filesystem::path& path, const Settings& settings, std::string& error) {
    if (path.empty()) {
        // userFile gives an empty path when neither variable can be used.
        error = "no folder for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    std::error_code made;
    // An existing folder is not an error for create_directories; any real failure ends the save
    // before a temporary file is made.
    std::filesystem::create_directories(path.parent_path(), made);
    if (made) {
        error = made.message();
        return false;
    }
    toml::table table;
    for (const Key& key : kKeys) {
        // Every row of kKeys is written, except strings that fail the UTF-8 check in write.
        std::visit([&](auto member) { write(table, key.name, settings.*member); }, key.member);
    }
    // writeFileAtomically fills error and leaves any earlier file as it was on failure.
    return platform::writeFileAtomically(
        path.string(),
        [&](std::ostream& out) {
            // The lambda always returns true, so only a stream or system failure makes the write
            // fail.
            out << "# Trelvo's remembered choices; Trelvo writes this file when it closes.\n"
                << table << "\n";
            return true;
        },
        error);
}

}  // namespace trelvo
