// The license and readme dialogs: a text the user reads and accepts or declines.
#pragma once

#include "ui/resource_ids.h"

#include <stdint.h>

struct UiState;

enum TextDialogKind : int32_t {
    LicenseDialog,   // "LicenseDlg": MessageLicenseCaption, Accept, Decline and Heading
    ReadmeDialog     // "ReadmeDlg": MessageReadmeCaption, MessageOk, MessageCancel, MessageReadmeHeading
};

// Shows the modal dialog of the kind, owned by the background window, with
// the text in its read-only field and its other texts from the message table.
// DIALOG_ACCEPT or DIALOG_DECLINE by the button pressed; any other result
// means the dialog could not be shown. The caller replaces the placeholders
// of the text (replace_placeholders) on a copy beforehand.
int32_t show_text_dialog(UiState& ui, TextDialogKind kind, const char* text);
