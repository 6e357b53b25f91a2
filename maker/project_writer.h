// ProjectWriter: the project file that builds an inspected installer again, with the files it names.
#pragma once

#include "core/string.h"
#include "core/vector.h"
#include "maker/installer_inspection.h"

#include <stdint.h>

// A file the project names besides the product's own: a licence or readme
// text, a batch text, the background picture or the uninstaller's icon.
struct ProjectExtra {
    String name;        // relative to the project's directory
    String bytes;
};

// What the rebuild needs beyond the script and the records.
struct RebuildSettings {
    int level = 0;                      // 1..9; 0: none reproduces the installer's blocks
    bool record_present = false;        // the script carries the record this maker writes at level
    int64_t volume_size = 0;            // 0: no volumes
};

// Writes the text of a project that gives the inspected installer's script
// and records again: every script field as a key (VolumeBaseName,
// VolumeSerial and UninstallerTime written out, the reserved block as
// ReservedBlock when it holds no maker's record), one [Files] line per
// record naming sources[i] (relative to the project, with '/'), the
// deletions, associations, uninstall values, and the messages that differ
// from the built-in ones. extras receives the other files the project names.
// differences receives one line for each field that a project cannot
// express exactly (a value with blanks at its ends, a line end in a key's
// value, a bit without a name...), where the rebuild will differ.
void write_project_text(const InstallerInspection& inspection, const Vector<String>& sources,
                        const RebuildSettings& settings, String& text, Vector<ProjectExtra>& extras,
                        Vector<String>& differences);
