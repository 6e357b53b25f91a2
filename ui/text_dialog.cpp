// The license and readme dialogs: a text the user reads and accepts or declines.
#include "ui/text_dialog.h"

#include "archive/message_numbers.h"
#include "core/result.h"
#include "ui/center_window.h"
#include "ui/ui_state.h"

#include <windows.h>

namespace {

// The message numbers of one dialog's texts.
struct DialogTexts {
    // Numbers rather than texts, so that open_dialog looks them up in the language current when
    // the dialog opens.
    int32_t caption;
    int32_t accept;
    int32_t decline;
    int32_t heading;
};

const DialogTexts LicenseTexts = { MessageLicenseCaption, MessageLicenseAccept, MessageLicenseDecline,
                                   MessageLicenseHeading };
const DialogTexts ReadmeTexts = { MessageReadmeCaption, MessageOk, MessageCancel, MessageReadmeHeading };

// What the dialog shows; it travels with WM_INITDIALOG.
struct ShownText {
    // A reference into the caller's state; the struct itself lives on the stack of
    // show_text_dialog, which is enough because the modal call returns only after the dialog has
    // ended.
    UiState& ui;
    const char* text;
};

INT_PTR open_dialog(HWND dialog, const DialogTexts& texts, const ShownText& shown)
{
    UiState& ui = shown.ui;
    ignore(SetDlgItemTextA(dialog, DIALOG_TEXT, shown.text));
    ignore(SetDlgItemTextA(dialog, DIALOG_ACCEPT, ui.message(texts.accept)));
    ignore(SetDlgItemTextA(dialog, DIALOG_DECLINE, ui.message(texts.decline)));
    ignore(SetDlgItemTextA(dialog, DIALOG_HEADING, ui.message(texts.heading)));
    ignore(SetWindowTextA(dialog, ui.message(texts.caption)));
    center_window(dialog);
    return TRUE;
}

// The button's id becomes the dialog's result. Escape arrives as IDCANCEL (2), which matches
// neither id, so it leaves the dialog open.
INT_PTR command(HWND dialog, int id)
{
    if (id != DIALOG_ACCEPT && id != DIALOG_DECLINE)
        return FALSE;
    ignore(EndDialog(dialog, id));
    return TRUE;
}

// The part common to both dialogs. Windows gives a dialog procedure no room for an extra argument,
// so the two callbacks below each add their own set of texts.
INT_PTR handle(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam, const DialogTexts& texts)
{
    switch (kind) {
    case WM_INITDIALOG:
        return open_dialog(dialog, texts, *(const ShownText*)lparam);
    case WM_COMMAND:
        return command(dialog, LOWORD(wparam));
    }
    return FALSE;
}

INT_PTR CALLBACK license_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    return handle(dialog, kind, wparam, lparam, LicenseTexts);
}

INT_PTR CALLBACK readme_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    return handle(dialog, kind, wparam, lparam, ReadmeTexts);
}

}  // namespace

int32_t show_text_dialog(UiState& ui, TextDialogKind kind, const char* text)
{
    // Any kind other than LicenseDialog is shown as the readme.
    bool license = kind == LicenseDialog;
    ShownText shown = { ui, text ? text : "" };
    // DialogBoxParamA gives 0 or -1 when it fails, which cannot be mistaken for the button ids
    // 1001 and 1003.
    return (int32_t)DialogBoxParamA((HINSTANCE)ui.settings.instance, license ? "LicenseDlg" : "ReadmeDlg",
                                    ui.background_window, license ? license_procedure : readme_procedure,
                                    (LPARAM)&shown);
}
