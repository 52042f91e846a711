// SPDX-License-Identifier: GPL-3.0-or-later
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

std::string runFileChooser(GtkWidget* dialog) {
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    std::string file;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            file = path;
            g_free(path);
        }
    }
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    return file;
}

#endif

}  // namespace trelvo::platform
