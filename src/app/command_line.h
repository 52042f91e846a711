// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trelvo {

// What `trelvo [OPTION] [FILE|FOLDER]...` asks for.
struct CommandLine {
    enum class Action { run, help, version, refused };
    Action action = Action::run;
    std::vector<std::string> paths;  // run: to open at start, in the order given
    std::string error;               // refused: why, for standard error
};

// Reads the arguments after the program name. "--help"/"-h" and "--version" win over
// everything else; any other word starting with '-' is refused, except "-" itself and
// everything after "--", which are paths.
CommandLine parseCommandLine(const std::vector<std::string_view>& args);

// The usage line, for --help and after a refused command line, and the text that --help
// prints after it.
extern const char* const commandLineUsage;
extern const char* const commandLineHelp;

}  // namespace trelvo
