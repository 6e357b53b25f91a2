// Telling the shell that a folder's contents changed, so that it shows new links at once.
#pragma once

#include "core/string.h"

// Asks the shell to show the folder afresh. Nothing happens on a system
// whose shell cannot be told.
void refresh_folder(const String& folder);
