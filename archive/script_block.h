// Decoding the script block: unscrambling and decompressing it in its stream.
#pragma once

#include "core/memory_stream.h"

#include <stdint.h>

// The stream's buffer holds the script block as it lies in the payload.
// Unscrambles the whole buffer with key (the header's script checksum), then
// replaces it by its decompressed bytes, and leaves the read position at 0.
// Returns ArchiveOk, or CorruptScriptDecompression (47) when the block does
// not decompress; the buffer then holds the unscrambled bytes.
int32_t decode_script_block(MemoryStream& stream, uint32_t key);
