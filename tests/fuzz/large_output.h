// Which fuzz inputs announce a decoded block too large to be worth decoding.
#pragma once

#include "archive/payload_cursor.h"
#include "archive/payload_header.h"
#include "archive/payload_location.h"
#include "archive/script_block.h"
#include "core/little_endian.h"
#include "core/string.h"

#include <stdint.h>

// Blocks that announce more than this many bytes are skipped: allocating the
// output is not what is being tested, and a few long repeats would otherwise
// spend the fuzzer's time and memory on writing bytes. The decoder allocates
// the announced size (up to 2 GB) before it reads a token, and under the
// address sanitizer each such block also costs the poisoning of its shadow
// twice, which took most of the script and installer targets' time.
const int32_t LargestOutput = 1 << 22;

// The size a stored block announces, once its scramble with key is undone;
// -1 when the block is too short to announce one.
inline int32_t announced_output(const uint8_t* block, int32_t size, uint32_t key)
{
    if (size < 8)
        return -1;
    uint8_t word[4];
    for (int i = 0; i < 4; ++i)
        word[i] = block[4 + i];
    scramble(word, 4, key);
    return (int32_t)load_u32_le(word);
}

// Whether the script block of the installer held in bytes announces more
// than LargestOutput. The payload is found as the maker's reader finds it
// in the file; an installer it cannot find is left to the reader.
inline bool script_block_is_large(const uint8_t* bytes, int32_t size)
{
    PayloadLocation location;
    if (find_payload_section(bytes, size, location) != ArchiveOk || location.raw_offset >= (uint32_t)size)
        return false;
    int32_t span = payload_section_span(location);
    int32_t rest = size - (int32_t)location.raw_offset;
    PayloadCursor cursor;
    cursor.set(bytes + location.raw_offset, span < rest ? span : rest);
    PayloadHeader header;
    String block;
    if (read_payload_header(cursor, header) != ArchiveOk
        || !cursor.read_bytes(block, header.fields.script_size))
        return false;
    const uint8_t* start = (const uint8_t*)block.c_str();
    return announced_output(start, block.length(), header.fields.script_checksum) > LargestOutput;
}
