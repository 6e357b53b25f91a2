// The product's shared directory (SharedPath), process-wide.
#pragma once

#include "core/string.h"

// Empty until the installation sequence derives it from the script (or the
// uninstaller reads it from the uninstall record); empty for a product that
// shares nothing. Read afresh by every variable expansion.
extern String shared_path;
