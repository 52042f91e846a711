// SPDX-License-Identifier: GPL-3.0-or-later
#include <trelvo_version.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/run_app.h"

int main(int argc, char** argv) {
    using trelvo::CommandLine;
    // argv + 1 skips the program name, and each char* becomes a string_view over its argument.
    const CommandLine line = trelvo::parseCommandLine({argv + 1, argv + argc});
    switch (line.action) {
        case CommandLine::Action::help:
            std::cout << trelvo::commandLineUsage << "\n\n" << trelvo::commandLineHelp;
            return 0;
        case CommandLine::Action::version:
            std::cout << "trelvo " << TRELVO_VERSION << "\n" << TRELVO_VERSION_NOTICE;
            return 0;
        case CommandLine::Action::refused:
            std::cerr << "trelvo: " << line.error << "\n" << trelvo::commandLineUsage << "\n";
            // Exit status 2 marks a refused command line, apart from the 1 that runApp returns
            // when the window cannot start.
            return 2;
        case CommandLine::Action::run:
            break;
    }
    return trelvo::runApp(line.paths);
}
