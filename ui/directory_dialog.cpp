// The directory dialog: the user confirms or edits the installation directory.
#include "ui/directory_dialog.h"

#include "archive/message_numbers.h"
#include "core/result.h"
#include "ui/center_window.h"
#include "ui/folder_browser.h"
#include "ui/resource_ids.h"
#include "ui/ui_state.h"

#include <windows.h>

namespace {

// The longest path the field takes, and the buffer that holds it with its NUL.
const int MaxDirectoryLength = 259;

// The buffer matches the limit that open_dialog sets on the field, 259 characters and the NUL. It
// starts empty, so a failed read gives the empty text.
String field_text(HWND dialog)
{
    char buffer[MaxDirectoryLength + 1] = "";
    ignore(GetDlgItemTextA(dialog, DIRECTORY_EDIT, buffer, sizeof buffer));
    return String(buffer);
}

// The run state comes with WM_INITDIALOG and stays in the dialog's user data.
UiState& state_of(HWND dialog)
{
    // Valid only once open_dialog has stored the pointer.
    return *(UiState*)GetWindowLongPtrA(dialog, DWLP_USER);
}

INT_PTR open_dialog(HWND dialog, UiState& ui)
{
    // Stored first, since browse and command reach the run state only through this slot.
    ignore(SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)&ui));
    center_window(dialog);
    ignore(SetDlgItemTextA(dialog, DIALOG_HEADING, ui.message(MessageChooseDirectory)));
    ignore(SetDlgItemTextA(dialog, DIRECTORY_EDIT, ui.settings.install_directory.c_str()));
    // The limit holds for typing only; text set by the program is not cut by it.
    ignore(SendDlgItemMessageA(dialog, DIRECTORY_EDIT, EM_LIMITTEXT, MaxDirectoryLength, 0));
    ignore(SetDlgItemTextA(dialog, DIALOG_ACCEPT, ui.message(MessageOk)));
    ignore(SetDlgItemTextA(dialog, DIALOG_DECLINE, ui.message(MessageCancel)));
    ignore(SetDlgItemTextA(dialog, DIRECTORY_BROWSE, ui.message(MessageBrowse)));
    ignore(SetWindowTextA(dialog, ui.message(MessageDirectoryCaption)));
    return TRUE;
}

void browse(HWND dialog)
{
    String path = field_text(dialog);
    // The path goes in as the starting folder and comes back as the chosen one; on false the field
    // keeps what the user typed.
    if (browse_for_folder(dialog, state_of(dialog).message(MessageChooseDirectory), path))
        ignore(SetDlgItemTextA(dialog, DIRECTORY_EDIT, path.c_str()));
}

INT_PTR command(HWND dialog, int id)
{
    switch (id) {
    case DIALOG_ACCEPT:
        state_of(dialog).settings.install_directory = field_text(dialog);
        ignore(EndDialog(dialog, 1));
        return TRUE;
    case DIALOG_DECLINE:
        ignore(EndDialog(dialog, 0));
        return TRUE;
    case DIRECTORY_BROWSE:
        browse(dialog);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK directory_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    switch (kind) {
    case WM_INITDIALOG:
        return open_dialog(dialog, *(UiState*)lparam);
    case WM_COMMAND:
        return command(dialog, LOWORD(wparam));
    }
    return FALSE;
}

}  // namespace

bool choose_directory(UiState& ui)
{
    // Only the accept button ends the dialog with 1, so a dialog that could not be created (0 or
    // -1) counts as declined. The call returns after the dialog has closed, so ui outlives every
    // use of the pointer.
    return DialogBoxParamA((HINSTANCE)ui.settings.instance, "ChooseDirDlg", ui.background_window,
                           directory_procedure, (LPARAM)&ui) == 1;
}
