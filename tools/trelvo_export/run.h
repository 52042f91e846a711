#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace trelvo::exporter {

// Runs trelvo-export with the command-line arguments that follow the program's name and
// returns the exit status: 0 when the recording was written, 2 when anything stood in the
// way, in which case `err` says what and nothing was written.
int runExport(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

// Why the recording at `path` cannot be read, or an empty text when it can.
std::string whyUnreadable(const std::string& path);

}  // namespace trelvo::exporter
