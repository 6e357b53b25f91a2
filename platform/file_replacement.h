// Moving a whole new file over an existing one, on both families of Windows.
#pragma once

#include "core/string.h"

// Moves the file from over the file to, which may exist. On the NT family
// the system does it in one step. Windows 95, 98 and Me cannot move over a
// file: there the old file goes aside under a name of its own in the same
// folder, the new one takes its place and only then is the old one deleted;
// when the new one cannot move in, the old one goes back. A read-only
// destination is refused on both families. False with the thread's last
// error telling why; the destination is then as it was and from stays.
[[nodiscard]] bool replace_file(const String& from, const String& to);
