// Reading and checking the payload header, field by field in the order they lie.
#include "archive/payload_header.h"

double format_version_number(int32_t hundredths)
{
    return hundredths / 100.0;
}

bool is_newer_format(int32_t hundredths)
{
    return format_version_number(hundredths) - format_version_number(EngineFormatVersion) > 0.01;
}

// The fields from the script size on; each is checked as soon as it is read,
// so the first bad field decides the code.
static ArchiveStatus read_sizes_and_checksums(PayloadCursor& cursor, PayloadHeaderFixed& f)
{
    if (!cursor.read_32(f.script_size))
        return CorruptHeaderPastSection;
    if (f.script_size <= 0 || f.script_size > MaxScriptSize)
        return CorruptScriptSize;
    if (!cursor.read_32(f.script_checksum) || !cursor.read_32(f.image_checksum)
        || !cursor.read_32(f.payload_length))
        return CorruptHeaderPastSection;
    if (f.payload_length < 0)
        return CorruptPayloadLength;
    if (!cursor.read_32(f.file_count))
        return CorruptHeaderPastSection;
    if (f.file_count < 0)
        return CorruptFileCount;
    if (!cursor.read_32(f.data_block_size))
        return CorruptHeaderPastSection;
    if (f.data_block_size < 0)
        return CorruptDataBlockSize;
    if (!cursor.read_32(f.data_block_checksum))
        return CorruptHeaderPastSection;
    return ArchiveOk;
}

static ArchiveStatus read_file_sizes(PayloadCursor& cursor, int32_t count, Vector<int32_t>& sizes)
{
    sizes.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = 0;
        if (!cursor.read_32(size))
            return CorruptHeaderPastSection;
        if (size < 0 || size > MaxFileSize)
            return CorruptFileSize;
        sizes.append(size);
    }
    return ArchiveOk;
}

ArchiveStatus read_payload_header(PayloadCursor& cursor, PayloadHeader& header)
{
    PayloadHeaderFixed& f = header.fields;
    if (!cursor.read_32(f.magic))
        return CorruptHeaderPastSection;
    if (f.magic != PayloadMagic)
        return CorruptMagic;
    if (!cursor.read_32(f.format_version))
        return CorruptHeaderPastSection;
    if (is_newer_format(f.format_version))
        return ArchiveNewerVersion;
    TRY(read_sizes_and_checksums(cursor, f));
    TRY(read_file_sizes(cursor, f.file_count, header.file_sizes));

    // Every read so far lay inside the section, so the header length and
    // the section size both fit in 32 bits; their sum with the script size
    // may not.
    header.header_length = (int32_t)payload_header_length(f.file_count);
    int64_t data_block_offset = (int64_t)header.header_length + f.script_size;
    if (data_block_offset > cursor.size())
        return CorruptScriptPastSection;
    header.data_block_offset = (int32_t)data_block_offset;
    if (f.payload_length < header.data_block_offset || f.payload_length > cursor.size())
        return CorruptPayloadLengthRange;
    return ArchiveOk;
}
