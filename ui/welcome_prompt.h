// The welcome prompt: the first question of an installation.
#pragma once

#include "ui/windows.h"

// Shows the text, with "<product>" replaced by the product name and "<os>" by
// the Windows directory, in a box with Yes and No buttons and the information
// icon, owned by owner and captioned "Quillpack Utility v" and the version
// text (the archive format version, "9.2"). True when the installation must
// stop: any answer but Yes.
bool welcome_prompt(WindowHandle owner, const char* product_name, const char* text, const char* version);
