#pragma once

namespace trelvo::platform {

// Starts GTK on first use, in the same process as the GUI; false for good when it cannot
// (no display). The C library's numeric formatting keeps the decimal point it had.
bool gtkStarted();

}  // namespace trelvo::platform
