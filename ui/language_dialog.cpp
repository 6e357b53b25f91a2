// The language dialog: the user picks the language of every later text.
#include "ui/language_dialog.h"

#include "archive/message_numbers.h"
#include "platform/settings.h"
#include "ui/center_window.h"
#include "ui/message_table.h"
#include "ui/windows.h"

#include <windows.h>

namespace {

// The names of the dialog being shown; only one can be open at a time.
const Array<String>* shown_names = nullptr;

void label_buttons(HWND dialog)
{
    /* ok = */ SetDlgItemTextA(dialog, DIALOG_ACCEPT, message(MessageOk));
    /* ok = */ SetDlgItemTextA(dialog, DIALOG_DECLINE, message(MessageCancel));
}

int32_t selected_index(HWND dialog)
{
    return (int32_t)SendDlgItemMessageA(dialog, LANGUAGE_LIST, LB_GETCURSEL, 0, 0);
}

INT_PTR open_dialog(HWND dialog)
{
    for (int32_t i = 0; i < shown_names->count(); ++i)
        /* index = */ SendDlgItemMessageA(dialog, LANGUAGE_LIST, LB_ADDSTRING, 0, (LPARAM)shown_names->get(i)->c_str());
    label_buttons(dialog);
    /* index = */ SendDlgItemMessageA(dialog, LANGUAGE_LIST, LB_SETCURSEL, 0, 0);
    center_window(dialog);
    return TRUE;
}

// The texts switch language as soon as the selection moves.
void selection_changed(HWND dialog)
{
    current_language = selected_index(dialog);
    if (current_language >= 0 && current_language < shown_names->count())
        label_buttons(dialog);
}

void accept(HWND dialog)
{
    int32_t index = selected_index(dialog);
    if (index > shown_names->count() - 1)
        index = shown_names->count() - 1;
    if (index < 0)
        index = 0;
    current_language = index;
    /* ok = */ EndDialog(dialog, DIALOG_ACCEPT);
}

INT_PTR command(HWND dialog, int id, int code)
{
    if (id == LANGUAGE_LIST && code == LBN_SELCHANGE)
        selection_changed(dialog);
    else if ((id == LANGUAGE_LIST && code == LBN_DBLCLK) || id == DIALOG_ACCEPT)
        accept(dialog);
    else if (id == DIALOG_DECLINE)
        /* ok = */ EndDialog(dialog, DIALOG_DECLINE);
    else
        return FALSE;
    return TRUE;
}

INT_PTR CALLBACK language_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    switch (kind) {
    case WM_INITDIALOG:
        return open_dialog(dialog);
    case WM_COMMAND:
        return command(dialog, LOWORD(wparam), HIWORD(wparam));
    }
    return FALSE;
}

}  // namespace

int32_t choose_language(const Array<String>& names)
{
    shown_names = &names;
    INT_PTR result = DialogBoxParamA((HINSTANCE)settings.instance, "LanguageDlg", background_window,
                                     language_procedure, 0);
    shown_names = nullptr;
    return (int32_t)result;
}
