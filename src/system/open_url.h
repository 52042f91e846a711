// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace trelvo::platform {

// Hands `url` to the desktop's default URL handler, `xdg-open`, started directly (no shell
// sees the address) and not waited for: the handler may stay until the browser closes. The
// handler is reaped in the background once it ends. Whether it could be started, and what it
// did, is ignored.
void openUrl(const std::string& url);

}  // namespace trelvo::platform
