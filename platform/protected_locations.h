// The folders of the system and of its users that no removal may take away, and the names a folder is known by.
#pragma once

#include "core/string.h"
#include "core/vector.h"

// Looked up afresh at every call: the Windows, system and temporary
// directories, the program files and common files directories, the fonts
// folder, every value of the shell folder keys ("Shell Folders" and "User
// Shell Folders", environment references expanded) of the current user and
// of all users, and the profile roots (the profiles directory, every
// profile's own folder, and the USERPROFILE, ALLUSERSPROFILE and PUBLIC
// folders of the environment). Each comes in the form found and in its
// short form when that differs. Empty values are left out.
Vector<String> protected_locations();

// The path as given and, when the platform knows a different 8.3 form of
// it, that short form too.
Vector<String> path_forms(const String& path);
