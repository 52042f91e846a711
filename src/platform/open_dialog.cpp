// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/open_dialog.h"

#ifndef _WIN32
#include <gtk/gtk.h>

#include <filesystem>
#include <system_error>

#include "platform/gtk_start.h"
#endif

namespace trelvo::platform {

#ifndef _WIN32

std::string chooseOpenFile(const std::string& title, const std::string& filterName,
                           const std::string& pattern, const std::string& startFile) {
    if (!gtkStarted()) {
        return {};
    }
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Отмена",
                                    GTK_RESPONSE_CANCEL, "_Открыть", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    GtkFileFilter* filter = gtk_file_filter_new();  // the chooser takes it over
    gtk_file_filter_set_name(filter, filterName.c_str());
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
    std::error_code error;
    // For "/a/b/data.toml" the folder is "/a/b"; a bare "data.toml" gives "", which is_directory
    // rejects, so the working folder is used.
    const std::filesystem::path folder = std::filesystem::path(startFile).parent_path();
    // The error_code overload turns a missing or unreadable folder into false instead of an
    // exception.
    if (!startFile.empty() && std::filesystem::is_directory(folder, error)) {
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    } else if (gchar* current = g_get_current_dir()) {
        gtk_file_chooser_set_current_folder(chooser, current);
        g_free(current);
    }
    return runFileChooser(dialog);
}

#endif

}  // namespace trelvo::platform
