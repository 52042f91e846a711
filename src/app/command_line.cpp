// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

namespace trelvo {

const char* const commandLineUsage = "usage: trelvo [--help] [--version] [FILE|FOLDER]...";

const char* const commandLineHelp =
    "Shows recordings of the СОРК-1 recorder as plots and makes their PDF reports.\n"
    "\n"
    "Each FILE opens as a recording and each FOLDER becomes the chosen folder, in the\n"
    "order given, as if dropped on the window.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and licence and exit\n"
    "      --         what follows is a file or folder, even when it starts with '-'\n";

CommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string_view arg : args) {
        // A lone "-" is too short to be an option and is taken as a path. After "--", every word
        // is a path, including a second "--" or "--help".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns at once and drops the paths and any error gathered so far, so "--bogus
            // --help" still shows the help.
            return {CommandLine::Action::help, {}, {}};
        } else if (arg == "--version") {
            return {CommandLine::Action::version, {}, {}};
        } else if (line.error.empty()) {
            line.action = CommandLine::Action::refused;
            line.error = "unknown option '" + std::string(arg) + "'";
        }
    }
    return line;
}

}  // namespace trelvo
