// The placement loop: where each packaged file goes, whether it replaces what is there, and what is recorded for later.
#pragma once

struct RunState;

// Reads every file record of the loaded data block in order and places the
// file: the destination from Destination, the uninstall-folder flag or the
// kind; the shared-file entry; the overwrite mode; the date and version
// rules for shared, font and system files; the shortcut entry; the
// directories and uninstall lines of product files; the file itself; the
// font list. The progress bar moves from 45 to 85 per cent. A damaged
// record, or one whose kind names no destination (CorruptRecordKind), ends
// the program with the corrupt-installer error.
void place_files(RunState& run);
