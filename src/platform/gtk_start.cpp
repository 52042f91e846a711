#include "platform/gtk_start.h"

#ifndef _WIN32
#include <gtk/gtk.h>

#include <clocale>
#include <string>
#endif

namespace trelvo::platform {

#ifndef _WIN32

bool gtkStarted() {
    static const bool started = [] {
        // GTK sets the process locale from the environment as it starts. Numbers that Trelvo
        // formats through the C library keep the decimal point they had before.
        const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
        const bool ok = gtk_init_check(nullptr, nullptr) != FALSE;
        std::setlocale(LC_NUMERIC, numeric.c_str());
        return ok;
    }();
    return started;
}

#endif

}  // namespace trelvo::platform
