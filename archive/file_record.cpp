// Reading one FileRecord of the decoded data block in place, and the rule that keeps its name inside.
#include "archive/file_record.h"

#include "archive/checksum.h"
#include "core/little_endian.h"
#include "core/result.h"

#include <stddef.h>
#include <string.h>

static bool is_separator(char c)
{
    return c == '\\' || c == '/';
}

bool is_contained_name(const char* name)
{
    // A leading separator makes the name start at the root of the drive, or
    // of a server with two; any ':' names a drive or, after the first
    // character, an alternate data stream, and either way leaves the folder.
    if (!name || !*name || is_separator(*name))
        return false;
    // The installer's path functions split only at a backslash and end a
    // path at ';' (the separator of path lists), so a folder named through
    // '/' or ';' would never be made: such names are refused as well.
    for (const char* p = name; *p; ++p)
        if (*p == ':' || *p == '/' || *p == ';')
            return false;
    // Windows reads '/' as a separator as well, so "a/../b" climbs as
    // surely as "a\..\b" does.
    for (const char* part = name; *part; ) {
        const char* end = part;
        while (*end && !is_separator(*end))
            ++end;
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return false;
        part = *end ? end + 1 : end;
    }
    return true;
}

// A text field in place; a missing 0 byte means the record runs past the
// block.
[[nodiscard]] static ArchiveStatus read_text_field(PayloadCursor& cursor, const char*& text)
{
    const char* at = cursor.read_text();
    if (!at)
        return CorruptRecordPastBlock;
    text = at;
    return ArchiveOk;
}

// The texts after the fixed tail: Text, IconFile only for a record with a
// shortcut, Arguments and Destination.
[[nodiscard]] static ArchiveStatus read_record_texts(PayloadCursor& cursor, FileRecord& record)
{
    TRY(read_text_field(cursor, record.text));
    if (record.flags & FileRecordIconFlags)
        TRY(read_text_field(cursor, record.icon_file));
    TRY(read_text_field(cursor, record.arguments));
    TRY(read_text_field(cursor, record.destination));
    // A Destination without a backslash is the file's new name, placed in
    // the folder of its kind: it must stay there as a name must.
    if (*record.destination && !strchr(record.destination, '\\') && !is_contained_name(record.destination))
        return CorruptRecordNameEscapes;
    return ArchiveOk;
}

// Name and head, with the name's checks.
[[nodiscard]] static ArchiveStatus read_record_head(PayloadCursor& cursor, FileRecord& record)
{
    TRY(read_text_field(cursor, record.name));
    if (!*record.name)
        return CorruptRecordName;
    if (!is_contained_name(record.name))
        return CorruptRecordNameEscapes;
    const char* head = cursor.take((int32_t)sizeof(FileRecordHead));
    if (!head)
        return CorruptRecordPastBlock;
    record.kind = load_u32_le(head + offsetof(FileRecordHead, kind));
    record.flags = load_u32_le(head + offsetof(FileRecordHead, flags));
    record.attributes = load_u32_le(head + offsetof(FileRecordHead, attributes));
    return ArchiveOk;
}

ArchiveStatus read_file_record(PayloadCursor& cursor, int32_t size, FileRecord& record)
{
    record = FileRecord();
    TRY(read_record_head(cursor, record));
    if (size < 0)
        return CorruptRecordSizeNegative;
    if (size > MaxFileSize)
        return CorruptRecordSizeTooLarge;
    const char* contents = cursor.take(size);
    if (!contents)
        return CorruptRecordPastBlock;
    record.contents = contents;
    record.size = size;
    if (!cursor.read_32(record.checksum) || !cursor.read_time(record.file_time))
        return CorruptRecordPastBlock;
    // The contents are summed where they lie, before anything after them is
    // trusted, so a damaged file is named as damaged and not as truncated.
    if (archive_checksum(contents, size) != record.checksum)
        return CorruptRecordChecksum;
    return read_record_texts(cursor, record);
}
