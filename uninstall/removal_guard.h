// Which directories a removal may take away: whole-tree deletes and the walks up through emptied parents.
#pragma once

#include "core/string.h"
#include "core/vector.h"

// True when the path names a directory below a root without ambiguity: a
// drive letter, ':' and '\\', or a network root "\\\\server\\share\\" whose
// names are plain ('/' counts as '\\' throughout), then components that
// are neither empty, "." nor "..", nor end in a dot or a blank (which the
// system drops, so "C:\\Windows." is the Windows directory). A root itself,
// a relative path and a name that reaches a device ("\\\\.\\x",
// "\\\\?\\C:\\x") are not.
bool is_plain_directory_path(const String& path);

// True when the directory is the location or holds it: letters compared
// without regard to case, '/' read as '\\', one trailing separator of
// either ignored. "C:\\Program Files" holds "C:\\Program Files\\Common
// Files" but not "C:\\Program Files Extra".
bool directory_holds(const String& directory, const String& location);

// True when any form of the directory holds any of the protected
// locations (directory_holds), or when a form is not a plain directory
// path: then no removal may touch it. The forms are the names the
// directory is known by, the long and the short one; the locations
// likewise hold every form of every protected folder. Empty locations are
// skipped.
bool is_guarded(const Vector<String>& forms, const Vector<String>& locations);
