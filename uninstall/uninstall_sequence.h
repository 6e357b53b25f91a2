// The uninstall sequence: the record, the one question, the removal in its fixed order, the report.
#pragma once

struct RunState;

// Uninstalls the product named in the run's settings from its uninstall
// key and "Uninstall.DAT". True when everything was removed (the record is
// gone and the uninstaller may remove itself); false when no such product
// is installed, its record is unusable, or something stayed (the record,
// rewritten with what is left, and the key are kept for a later run).
// Declining the confirmation ends the process with nothing changed.
[[nodiscard]] bool run_uninstall(RunState& run);
