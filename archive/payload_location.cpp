// Finding the payload section by walking the installer's PE headers.
#include "archive/payload_location.h"

#include "archive/layout.h"
#include "core/little_endian.h"

#include <string.h>

// The little-endian reads at absolute offsets of the header bytes; false
// when the value does not lie wholly inside them.
static bool read_16_at(const uint8_t* bytes, int32_t size, int64_t offset, uint32_t& value)
{
    if (offset < 0 || offset + 2 > size)
        return false;
    value = load_u16_le(bytes + offset);
    return true;
}

static bool read_32_at(const uint8_t* bytes, int32_t size, int64_t offset, uint32_t& value)
{
    if (offset < 0 || offset + 4 > size)
        return false;
    value = load_u32_le(bytes + offset);
    return true;
}

// The entry's name is the whole 8-byte field with a NUL after it, so a name
// that fills all 8 bytes can never equal the 5-letter ".qpku".
static bool is_payload_name(const uint8_t* field)
{
    char name[PeSectionNameSize + 1];
    memcpy(name, field, PeSectionNameSize);
    name[PeSectionNameSize] = '\0';
    return strcmp(name, PayloadSectionName) == 0;
}

// Reads the three values of the matching entry at entry.
static bool read_entry(const uint8_t* bytes, int32_t size, int64_t entry, PayloadLocation& location)
{
    return read_32_at(bytes, size, entry + PeSectionVirtualSizeField, location.virtual_size)
        && read_32_at(bytes, size, entry + PeSectionVirtualAddressField, location.virtual_address)
        && read_32_at(bytes, size, entry + PeSectionRawSizeField, location.raw_size)
        && read_32_at(bytes, size, entry + PeSectionRawOffsetField, location.raw_offset);
}

ArchiveStatus find_payload_section(const void* data, int32_t size, PayloadLocation& location)
{
    const uint8_t* bytes = (const uint8_t*)data;
    if (!bytes)
        size = 0;
    uint32_t pe_offset = 0;
    if (!read_16_at(bytes, size, PeOffsetField, pe_offset)
        || pe_offset < (uint32_t)MinPeOffset || pe_offset > (uint32_t)MaxPeOffset)
        return CorruptPeOffset;
    location.pe_offset = (int32_t)pe_offset;

    uint32_t count = 0;
    if (!read_16_at(bytes, size, pe_offset + PeSectionCountField, count)
        || count < (uint32_t)MinSectionCount || count > (uint32_t)MaxSectionCount)
        return CorruptSectionCount;
    location.section_count = (int32_t)count;

    uint32_t optional_size = 0;
    if (!read_16_at(bytes, size, pe_offset + PeOptionalHeaderSizeField, optional_size))
        return ArchiveNoPayload;
    int64_t table = (int64_t)pe_offset + PeOptionalHeaderStart + optional_size;
    for (int32_t slot = 0; slot < (int32_t)count; ++slot) {
        int64_t entry = table + (int64_t)slot * PeSectionEntrySize;
        if (entry + PeSectionNameSize > size)
            return ArchiveNoPayload;
        if (!is_payload_name(bytes + entry))
            continue;
        location.entry_offset = (int32_t)entry;
        location.slot = slot;
        if (!read_entry(bytes, size, entry, location))
            return ArchiveNoPayload;
        return location.raw_offset == 0 ? CorruptNoRawData : ArchiveOk;
    }
    return ArchiveNoPayload;
}

int32_t payload_section_span(const PayloadLocation& location)
{
    uint32_t span = location.raw_size;
    if (location.virtual_size != 0 && location.virtual_size < span)
        span = location.virtual_size;
    return span > 0x7FFFFFFFu ? 0x7FFFFFFF : (int32_t)span;
}
