// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#ifndef _WIN32
typedef struct _GtkWidget GtkWidget;
#endif

namespace trelvo::platform {

// Starts GTK on first use, in the same process as the GUI; false for good when it cannot
// (no display). The C library's numeric formatting keeps the decimal point it had.
bool gtkStarted();

#ifndef _WIN32
// Runs a file chooser dialog modally to its end and destroys it: the chosen file's path, or
// "" when it was cancelled. Pending GTK events are handled afterwards, so the dialog is gone
// before the next frame is drawn.
std::string runFileChooser(GtkWidget* dialog);
#endif

}  // namespace trelvo::platform
