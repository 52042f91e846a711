// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_dialog.h"

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>

#include "system/display_text.h"
#else
#include <gtk/gtk.h>

#include "platform/gtk_start.h"
#endif

namespace trelvo::platform {

namespace {

// The GTK dialog takes this UTF-8 title as it is, while the Windows dialog first recodes it to the
// ANSI code page.
constexpr const char* dialogTitle = "Выберите папку в котором храняться файлы .DAT";

#ifdef _WIN32
// Selects the start folder, handed over as `data`, once the dialog is up.
int CALLBACK selectStartFolder(HWND dialog, UINT message, LPARAM /*unused*/, LPARAM data) {
    if (message == BFFM_INITIALIZED) {
        // With wParam TRUE, the shell reads lParam as a path string rather than an item ID list,
        // so the start folder's text can be passed straight through.
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    }
    // The browse callback returns zero for every message it gets, including the ones it ignores.
    return 0;
}
#endif

}  // namespace

#ifdef _WIN32

std::string chooseFolder(const std::string& startFolder) {
    // The title is held in UTF-8; the shell's narrow call reads the ANSI code page.
    const std::string title = recode(dialogTitle, CP_UTF8, CP_ACP);
    // The shell writes the chosen item's display name into this MAX_PATH buffer; the result comes
    // from the item ID list instead.
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = nullptr;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    // The callback is installed only for a non-empty start folder, so an empty one leaves the
    // dialog at the shell's default.
    info.lpfn = startFolder.empty() ? nullptr : selectStartFolder;
    // The pointer into startFolder stays valid because SHBrowseForFolderA is modal and returns
    // only after the dialog closes.
    info.lParam = reinterpret_cast<LPARAM>(startFolder.c_str());
    info.iImage = 0;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
    if (chosen == nullptr) {
        return {};
    }
    char path[MAX_PATH] = {};
    std::string folder;
    // An item with no file-system path makes the conversion fail, and "" is returned.
    if (SHGetPathFromIDListA(chosen, path) != 0) {
        folder = path;
    }
    // The ID list is freed whether or not a path was obtained.
    CoTaskMemFree(chosen);
    return folder;
}

#else

std::string chooseFolder(const std::string& startFolder) {
    if (!gtkStarted()) {
        return {};
    }
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        dialogTitle, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Отмена", GTK_RESPONSE_CANCEL,
        "_Выбрать", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    // Local-only keeps the chosen folder a plain path that the chooser can return as a file name.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (!startFolder.empty()) {
        gtk_file_chooser_set_current_folder(chooser, startFolder.c_str());
    }
    return runFileChooser(dialog);
}

#endif

}  // namespace trelvo::platform
