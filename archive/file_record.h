// FileRecord: one packaged file as the decoded data block holds it, read and checked in place.
#pragma once

#include "archive/layout.h"
#include "archive/payload_cursor.h"
#include "core/date_time.h"

#include <stdint.h>

// One packaged file. The texts and the contents point into the data block,
// which outlives the record.
struct FileRecord {
    const char* name = "";
    uint32_t kind = 0;          // FileKind*; an unknown kind is the placement's to refuse
    uint32_t flags = 0;         // FileFlag* and one FileOverwrite* mode
    uint32_t attributes = 0;    // the placement keeps only FileAttributeMask
    const char* contents = "";
    int32_t size = 0;
    uint32_t checksum = 0;
    DateTime file_time;         // local time; month 0: not set
    const char* text = "";      // required version, shortcut name or font name
    const char* icon_file = ""; // empty unless flags & FileRecordIconFlags
    const char* arguments = "";
    const char* destination = "";
};

// True when an archive name stays below the folder it is joined to: not
// empty, no drive letter or other ':', not starting with a backslash (so
// neither absolute nor a network name), no ".." component, and no '/' or
// ';', which Windows would read as a separator and the end of a path. The
// maker refuses the same names, so that it never builds an installer the
// engine rejects.
bool is_contained_name(const char* name);

// Reads the record at the cursor, whose contents are size bytes (the
// file's entry of the header's size list), and checks it in this order:
// the name is not empty (CorruptRecordName, 70) and contained
// (CorruptRecordNameEscapes, 87, also for a Destination without a
// backslash, which renames the file); the size lies in 0 to MaxFileSize (71
// when negative, 72 when larger); the checksum of the contents
// (CorruptRecordChecksum, 100). A record that runs past the block gives
// CorruptRecordPastBlock (86). On failure the record holds the fields read
// before the check that failed and the cursor position is unspecified.
[[nodiscard]] ArchiveStatus read_file_record(PayloadCursor& cursor, int32_t size, FileRecord& record);
