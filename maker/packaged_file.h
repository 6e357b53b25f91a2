// PackagedFile: one product file as the maker packs it into a FileRecord of the data block.
#pragma once

#include "core/date_time.h"
#include "core/string.h"

#include <stdint.h>

// The fields of one FileRecord (archive/layout.h) with the file's bytes. The
// contents' length goes into the header's file-size list, not the record.
struct PackagedFile {
    String name;               // relative name in the archive, not empty
    uint32_t kind = 0;         // FileKind*
    uint32_t flags = 0;        // FileFlag* and one FileOverwrite* mode
    uint32_t attributes = 0;   // within FileAttributeMask
    String contents;
    DateTime file_time;        // local time of the source; month 0: none
    String text;               // shortcut name, font name or required version
    String icon_file;          // written only when flags & FileRecordIconFlags
    String arguments;
    String destination;
};
