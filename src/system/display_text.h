// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace trelvo::platform {

// A path or file name held in the platform's narrow path encoding, as UTF-8 for the GUI.
// On Linux the bytes are kept as they stand when they are valid UTF-8, and every ill-formed
// sequence is replaced by U+FFFD; on Windows the ANSI code page is converted. The held path
// is never changed: the result is for display only.
std::string displayText(std::string_view narrow);

// `bytes` with every maximal ill-formed UTF-8 subsequence replaced by U+FFFD, the way the
// Unicode standard recommends; well-formed text comes back unchanged.
std::string repairUtf8(std::string_view bytes);

#ifdef _WIN32
// `text` converted from one Windows code page to another (CP_ACP, CP_UTF8).
std::string recode(std::string_view text, unsigned fromCodePage, unsigned toCodePage);
#endif

}  // namespace trelvo::platform
