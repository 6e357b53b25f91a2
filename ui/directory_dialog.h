// The directory dialog: the user confirms or edits the installation directory.
#pragma once

struct UiState;

// Shows the modal dialog "ChooseDirDlg", owned by the background window, with
// the installation directory (settings.install_directory) in its field,
// which takes at most 259 characters. The first button stores the field's
// text, exactly as typed, as the installation directory and gives true; the
// second gives false with the directory unchanged. The browse button offers
// the folder browser from the field's text and puts the chosen folder into
// the field. Closing through the system menu does nothing.
bool choose_directory(UiState& ui);
