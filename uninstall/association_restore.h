// Undoing the file associations of an installation: defaults restored from the backups, the keys it made removed.
#pragma once

#include "core/vector.h"
#include "uninstall/record_reading.h"

struct RunState;

// For each record: every default value the installation replaced
// (extension, file type, icon, default verb, command) gets its earlier
// text back from the value named "<product> Backup", which goes; a blank
// backup takes the installation's text away, and a default without a
// backup is left as it is. The verb goes unless its command was restored;
// the icon and "shell" go when nothing is left in them. An extension or
// file-type key that a backup marks as older than the installation always
// stays; the installation's own file type goes once nothing but its icon
// is left in it, and its own extension with it or when it named an older
// type (the default only while it still names the type, the key only when
// nothing else is left in it).
void restore_associations(RunState& run, const Vector<AssociationRecord>& associations);
