// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace trelvo::platform {

// Writes the file at `path` through a temporary file in the same folder, renamed over
// `path` once it is complete, so that a reader never sees a half-written file and a failed
// write leaves an earlier file as it was. `write` puts the content on the stream and
// returns false to abandon the file. On failure the temporary file is removed, `error`
// holds the reason (the system's own when a write failed: "No space left on device", "File
// too large", ...), and false is returned.
bool writeFileAtomically(const std::string& path, const std::function<bool(std::ostream&)>& write,
                         std::string& error);

}  // namespace trelvo::platform
