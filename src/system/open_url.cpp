// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/open_url.h"

#include "system/start_program.h"

namespace trelvo::platform {

// With the default watch of zero, startProgram returns at once and its message is dropped.
void openUrl(const std::string& url) { startProgram({"xdg-open", url}); }

}  // namespace trelvo::platform
