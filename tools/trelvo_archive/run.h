// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace trelvo::archive {

// Runs trelvo-archive with the command-line arguments that follow the program's name and
// returns the exit status: 0 when the command was done, 2 when anything stood in the way, in
// which case `err` says what (for `add`, the other folders go on).
int runArchive(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace trelvo::archive
