// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/save_dialog.h"

#ifndef _WIN32
#include <gtk/gtk.h>

#include "platform/gtk_start.h"
#endif

namespace trelvo::platform {

#ifndef _WIN32

std::string chooseSaveFile(const std::string& title, const std::string& suggestedName) {
    if (!gtkStarted()) {
        return {};
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Отмена", GTK_RESPONSE_CANCEL,
        "_Сохранить", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // Overwrite confirmation makes the chooser ask before accepting an existing file name.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (gchar* folder = g_get_current_dir()) {
        gtk_file_chooser_set_current_folder(chooser, folder);
        g_free(folder);
    }
    // The name is set after the folder, so it is filled into the name field of the working folder.
    gtk_file_chooser_set_current_name(chooser, suggestedName.c_str());
    return runFileChooser(dialog);
}

#endif

}  // namespace trelvo::platform
