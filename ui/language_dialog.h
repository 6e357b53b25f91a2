// The language dialog: the user picks the language of every later text.
#pragma once

#include "core/array.h"
#include "core/string.h"
#include "ui/resource_ids.h"

#include <stdint.h>

struct UiState;

// Shows the modal dialog "LanguageDlg", owned by the background window, with
// the names in their order and the first one selected. Moving the selection
// makes it the state's language at once and relabels the two buttons
// (MessageOk and MessageCancel) in it. A double click on a name, or the first button,
// stores the selected index (kept within the names) as the current language
// and gives DIALOG_ACCEPT; the second button gives DIALOG_DECLINE. Any other
// result means the dialog could not be shown.
int32_t choose_language(UiState& ui, const Array<String>& names);
