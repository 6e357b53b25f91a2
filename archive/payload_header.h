// PayloadHeader: the archive header at the start of the payload section, read and checked.
#pragma once

#include "archive/layout.h"
#include "archive/payload_cursor.h"
#include "core/vector.h"

#include <stdint.h>

// The header as read, with the two offsets derived from it.
struct PayloadHeader {
    PayloadHeaderFixed fields = {};
    Vector<int32_t> file_sizes;       // one per file, in the order of the data block
    int32_t header_length = 0;        // 36 + 4 x file count
    int32_t data_block_offset = 0;    // header length + script size, from the section start
};

// The text shown for an archive made by a newer maker; its arguments are
// this engine's version and the archive's, both as format_version_number.
constexpr const char NewerVersionFormat[] =
    "The installer version (%.1f) does not match the version of QPKU (%.1f).  "
    "Close all applications and reinstall QPKU.";

// A format version in hundredths as the decimal version number (920 gives 9.2).
double format_version_number(int32_t hundredths);

// True when the archive's version exceeds this engine's by more than 0.01,
// computed in double precision; so 921 counts as newer, 920 and below do not.
bool is_newer_format(int32_t hundredths);

// Reads the header from the cursor, which must stand at the start of the
// whole payload section and span only it, checking each field right after
// reading it. Returns ArchiveOk with the cursor at the script block, or:
//   CorruptMagic (20), ArchiveNewerVersion, CorruptScriptSize (22),
//   CorruptPayloadLength (45), CorruptFileCount (27),
//   CorruptDataBlockSize (29), CorruptFileSize (28), in the order of the
//   fields;
//   CorruptHeaderPastSection (81): a field or a file size lies past the
//   section's end;
//   CorruptScriptPastSection (82): the script block would end past it;
//   CorruptPayloadLengthRange (83): the payload length lies below the data
//   block offset or past the section's end.
// On failure the header holds the fields read so far and the cursor is
// somewhere in the section.
ArchiveStatus read_payload_header(PayloadCursor& cursor, PayloadHeader& header);
