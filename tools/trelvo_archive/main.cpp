// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>
#include <string_view>
#include <vector>

#include "trelvo_archive/run.h"

// Hands every argument after the program's name to runArchive, with standard output and standard
// error, and returns its exit status.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return trelvo::archive::runArchive(args, std::cout, std::cerr);
}
