#include "platform/folder_dialog.h"

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>

#include "platform/display_text.h"
#else
#include <gtk/gtk.h>

#include "platform/gtk_start.h"
#endif

namespace trelvo::platform {

namespace {

constexpr const char* dialogTitle = "Выберите папку в котором храняться файлы .DAT";

}  // namespace

#ifdef _WIN32

std::string chooseFolder() {
    // The title is held in UTF-8; the shell's narrow call reads the ANSI code page.
    const std::string title = recode(dialogTitle, CP_UTF8, CP_ACP);
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = nullptr;
    info.lParam = 0;
    info.iImage = 0;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
    if (chosen == nullptr) {
        return {};
    }
    char path[MAX_PATH] = {};
    std::string folder;
    if (SHGetPathFromIDListA(chosen, path) != 0) {
        folder = path;
    }
    CoTaskMemFree(chosen);
    return folder;
}

#else

std::string chooseFolder() {
    if (!gtkStarted()) {
        return {};
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        dialogTitle, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Отмена", GTK_RESPONSE_CANCEL,
        "_Выбрать", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

    std::string folder;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* path = gtk_file_chooser_get_filename(chooser)) {
            folder = path;
            g_free(path);
        }
    }
    gtk_widget_destroy(dialog);
    // Let the dialog go away before the next frame is drawn.
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    return folder;
}

#endif

}  // namespace trelvo::platform
