// The system's folder browser, rooted at the computer's drives.
#pragma once

#include "core/string.h"
#include "ui/windows.h"

// Shows the browser owned by owner, titled with MessageChooseDirectory, centred and
// starting at path, offering file-system folders only. True with the chosen
// folder's path in path; false, with path unchanged, when the user cancels or
// the browser or the conversion to a path fails.
bool browse_for_folder(WindowHandle owner, String& path);
