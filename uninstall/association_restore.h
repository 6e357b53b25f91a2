// Undoing the file associations of an installation: defaults restored from the backups, the keys it made removed.
#pragma once

#include "core/vector.h"
#include "uninstall/record_reading.h"

struct RunState;

// For each record: every default value the installation replaced
// (extension, file type, icon, default verb, command) gets its earlier
// text back from the value named "<product> Backup", which goes. A default
// without a backup was the installation's own and is deleted instead:
// the extension's only while it still names the file type, the default
// verb's only while it names the verb. The verb goes unless its command
// was restored; then the icon, "shell", the file type and the extension
// keys go, each only when nothing is left in it, so whatever another
// program keeps there survives.
void restore_associations(RunState& run, const Vector<AssociationRecord>& associations);
