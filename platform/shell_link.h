// Shell links: the ".LNK" files that the desktop, the start menu and the start-up folder show.
#pragma once

#include "core/string.h"

// Makes a link to target through the shell's link object and saves it under
// link_path, creating its folders. ".LNK" is appended to link_path unless it
// holds those letters already (in any case); the caller sees the changed
// path whatever the result. The icon is the target's own when icon is empty;
// empty arguments or working directory are not set. False when the link
// object cannot be made or the link cannot be saved; the thread's last error
// then gives the system's reason.
bool create_shortcut(String& link_path, const String& target, const String& arguments,
                     const String& working_directory, const String& icon);
