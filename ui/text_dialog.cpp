// The licence and readme dialogs: a text the user reads and accepts or declines.
#include "ui/text_dialog.h"

#include "archive/message_numbers.h"
#include "platform/settings.h"
#include "ui/center_window.h"
#include "ui/message_table.h"
#include "ui/windows.h"

#include <windows.h>

namespace {

// The message numbers of one dialog's texts.
struct DialogTexts {
    int32_t caption;
    int32_t accept;
    int32_t decline;
    int32_t heading;
};

const DialogTexts LicenceTexts = { MessageLicenseCaption, MessageLicenseAccept, MessageLicenseDecline,
                                   MessageLicenseHeading };
const DialogTexts ReadmeTexts = { MessageReadmeCaption, MessageOk, MessageCancel, MessageReadmeHeading };

INT_PTR open_dialog(HWND dialog, const DialogTexts& texts, const char* text)
{
    /* ok = */ SetDlgItemTextA(dialog, DIALOG_TEXT, text);
    /* ok = */ SetDlgItemTextA(dialog, DIALOG_ACCEPT, message(texts.accept));
    /* ok = */ SetDlgItemTextA(dialog, DIALOG_DECLINE, message(texts.decline));
    /* ok = */ SetDlgItemTextA(dialog, DIALOG_HEADING, message(texts.heading));
    /* ok = */ SetWindowTextA(dialog, message(texts.caption));
    center_window(dialog);
    return TRUE;
}

INT_PTR command(HWND dialog, int id)
{
    if (id != DIALOG_ACCEPT && id != DIALOG_DECLINE)
        return FALSE;
    /* ok = */ EndDialog(dialog, id);
    return TRUE;
}

INT_PTR handle(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam, const DialogTexts& texts)
{
    switch (kind) {
    case WM_INITDIALOG:
        return open_dialog(dialog, texts, (const char*)lparam);
    case WM_COMMAND:
        return command(dialog, LOWORD(wparam));
    }
    return FALSE;
}

INT_PTR CALLBACK licence_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    return handle(dialog, kind, wparam, lparam, LicenceTexts);
}

INT_PTR CALLBACK readme_procedure(HWND dialog, UINT kind, WPARAM wparam, LPARAM lparam)
{
    return handle(dialog, kind, wparam, lparam, ReadmeTexts);
}

}  // namespace

int32_t show_text_dialog(TextDialogKind kind, const char* text)
{
    bool licence = kind == LicenceDialog;
    return (int32_t)DialogBoxParamA((HINSTANCE)settings.instance, licence ? "LicenseDlg" : "ReadmeDlg",
                                    background_window, licence ? licence_procedure : readme_procedure,
                                    (LPARAM)(text ? text : ""));
}
