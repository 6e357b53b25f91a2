// The system's common controls library, loaded from the system directory for the progress bar.
#pragma once

// Loads "comctl32.dll" by its full path in the system directory and calls
// its InitCommonControls, which registers the progress bar's window class;
// later calls only give the first call's answer. False when the library or
// the function cannot be found: the progress window then shows without its
// bar, since creating a window of an unregistered class merely fails.
bool init_common_controls();
