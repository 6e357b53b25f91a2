// PayloadLocation: where the payload section lies in the installer's PE image, found from its headers.
#pragma once

#include "archive/layout.h"

#include <stdint.h>

// What the PE headers say about the payload section, kept for the header
// reader (the section's address and size in memory) and for the uninstaller
// image (the section table and the raw data to cut out).
struct PayloadLocation {
    int32_t pe_offset = 0;         // P: the PE header's file offset
    int32_t section_count = 0;     // sections in the installer
    int32_t entry_offset = 0;      // file offset of the payload's section table entry
    int32_t slot = 0;              // the payload's index in the section table
    uint32_t virtual_size = 0;
    uint32_t virtual_address = 0;
    uint32_t raw_size = 0;         // S
    uint32_t raw_offset = 0;       // R
};

// Walks the PE headers held in the first size bytes of the file (at least
// PeHeadersReadLimit of them, or the whole file when it is shorter) and
// finds the first section named exactly ".qpku". A value that would have to
// be read from beyond size counts as a failed read. Returns:
//   ArchiveOk, with location filled;
//   CorruptPeOffset (43): the PE offset cannot be read or lies outside
//     MinPeOffset..MaxPeOffset;
//   CorruptSectionCount (44): the count cannot be read or lies outside
//     MinSectionCount..MaxSectionCount;
//   ArchiveNoPayload: no entry matches, or the optional header size or an
//     entry cannot be read;
//   CorruptNoRawData (9): the matching entry's raw data offset is 0.
// On every result but ArchiveOk the location holds what was read so far.
ArchiveStatus find_payload_section(const void* bytes, int32_t size, PayloadLocation& location);

// How many bytes of the section can be read in the loaded image: the raw
// data size, and no more than the virtual size when that is set (the loader
// maps only the virtual size), never above the largest int32_t.
int32_t payload_section_span(const PayloadLocation& location);
