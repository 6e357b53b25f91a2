// The language dialog: the user picks the language of every later text.
#include "ui/language_dialog.h"

#include "archive/message_numbers.h"
#include "core/result.h"
#include "ui/center_window.h"
#include "ui/ui_state.h"

#include <windows.h>

namespace {

// What the dialog shows and changes; it travels with WM_INITDIALOG and stays
// in the dialog's user data.
struct LanguageChoice {
    // Both are references, so the choice must not outlive the arguments of choose_language.
    UiState& ui;
    const Array<String>& names;
};

LanguageChoice& choice_of(HWND dialog)
{
    return *(LanguageChoice*)GetWindowLongPtrA(dialog, DWLP_USER);
}

void label_buttons(HWND dialog, UiState& ui)
{
    ignore(SetDlgItemTextA(dialog, DIALOG_ACCEPT, ui.message(MessageOk)));
    ignore(SetDlgItemTextA(dialog, DIALOG_DECLINE, ui.message(MessageCancel)));
}

// Gives LB_ERR (-1) when nothing is selected, so callers check the range.
int32_t selected_index(HWND dialog)
{
    return (int32_t)SendDlgItemMessageA(dialog, LANGUAGE_LIST, LB_GETCURSEL, 0, 0);
}

INT_PTR open_dialog(HWND dialog, LanguageChoice& choice)
{
    ignore(SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)&choice));
    // The position in the list is later used as the language index, so the list box must keep the
    // order of insertion and not sort.
    for (int32_t i = 0; i < choice.names.count(); ++i)
        ignore(SendDlgItemMessageA(dialog, LANGUAGE_LIST, LB_ADDSTRING, 0, (LPARAM)choice.names.get(i)->c_str()));
    label_buttons(dialog, choice.ui);
    // Selecting by message sends no LBN_SELCHANGE, so the current language stays as it was until
    // the user acts.
    ignore(SendDlgItemMessageA(dialog, LANGUAGE_LIST, LB_SETCURSEL, 0, 0));
    center_window(dialog);
    return TRUE;
}

// The texts switch language as soon as the selection moves.
void selection_changed(HWND dialog)
{
    LanguageChoice& choice = choice_of(dialog);
    // Stored before the check, because message looks texts up in the current language; an index
    // outside the names leaves the old labels standing.
    choice.ui.language = selected_index(dialog);
    if (choice.ui.language >= 0 && choice.ui.language < choice.names.count())
        label_buttons(dialog, choice.ui);
}

void accept(HWND dialog)
{
    LanguageChoice& choice = choice_of(dialog);
    int32_t index = selected_index(dialog);
    // The upper limit comes first so that an empty list still ends at 0: its limit is -1, which
    // the next check raises. With three names, no selection (-1) also becomes 0.
    if (index > choice.names.count() - 1)
        index = choice.names.count() - 1;
    if (index < 0)
        index = 0;
    choice.ui.language = index;
    ignore(EndDialog(dialog, DIALOG_ACCEPT));
}

// The notification code matters only for the list. Declining does not undo a language that
// selection_changed has already set.
INT_PTR command(HWND dialog, int id, int code)
{
    if (id == LANGUAGE_LIST && code == LBN_SELCHANGE)
        selection_changed(dialog);
    else if ((id == LANGUAGE_LIST && code == LBN_DBLCLK) || id == DIALOG_ACCEPT)
        accept(dialog);
    else if (id == DIALOG_DECLINE)
        ignore(EndDialog(dialog, DIALOG_DECLINE));
    else
        return FALSE;
    return TRUE;
}

INT_PTR CALLBACK language_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    switch (kind) {
    case WM_INITDIALOG:
        return open_dialog(dialog, *(LanguageChoice*)lparam);
    case WM_COMMAND:
        return command(dialog, LOWORD(wparam), HIWORD(wparam));
    }
    return FALSE;
}

}  // namespace

int32_t choose_language(UiState& ui, const Array<String>& names)
{
    // Can live on the stack because the modal call below returns only after the dialog has closed.
    LanguageChoice choice = { ui, names };
    return (int32_t)DialogBoxParamA((HINSTANCE)ui.settings.instance, "LanguageDlg", ui.background_window,
                                    language_procedure, (LPARAM)&choice);
}
