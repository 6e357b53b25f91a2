// The system's common controls library, loaded from the system directory for the progress bar.
#pragma once

// Loads "uxtheme.dll" where the system has it, then "comctl32.dll", each by
// its full path in the system directory, and calls the latter's
// InitCommonControls, which registers the progress bar's window class;
// later calls only give the first call's answer. False when comctl32 or the
// function cannot be found: the progress window then shows without its bar,
// since creating a window of an unregistered class merely fails.
bool init_common_controls();
