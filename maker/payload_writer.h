// Writing the payload section's contents and the volume files that continue its data block.
#pragma once

#include "core/string.h"
#include "core/vector.h"

#include <stdint.h>

// The parts of an archive, ready to be laid out.
struct ArchiveParts {
    String script_block;            // compressed and scrambled (encode_script_block)
    uint32_t script_checksum = 0;   // the checksum of the script, the block's key
    String stored_data;             // the data block as stored (store_data_block)
    Vector<int32_t> file_sizes;     // one per FileRecord
    int32_t volume_serial = 0;      // the script's VolumeSerial
};

// The payload section's bytes (without the zero fill up to its raw size) and
// the contents of the volume files numbered FirstVolumeNumber on.
struct ArchiveLayout {
    String payload;
    Vector<String> volumes;
};

// The header's length plus the script block: the bytes of the payload that
// come before the data block.
int64_t payload_prefix_length(const ArchiveParts& parts);

// Lays out the archive: the header (magic, EngineFormatVersion, the sizes,
// the script checksum, an image checksum of 0 that seal_installer fills in,
// the payload length, the file count, the stored data block's size and
// checksum, the file-size list), the script block, and then the first
// data_in_section bytes of the stored data block (all of it when
// data_in_section is negative or larger). The rest of the data block goes
// into volumes of at most volume_data bytes each after their 4-byte serial,
// the first with volume_serial and each later one with the serial before it
// plus 1. With data left over and volume_data < 1 nothing is written and the
// result is false.
bool lay_out_archive(const ArchiveParts& parts, int64_t data_in_section, int64_t volume_data, ArchiveLayout& layout);
