// The script block: its scramble, and decoding it by unscrambling and decompressing it in its stream.
#pragma once

#include "archive/layout.h"
#include "core/memory_stream.h"

#include <stdint.h>

// XORs every whole little-endian 32-bit word with key and each tail byte with
// the key byte at the same place in a word. Applying it twice restores the
// buffer; null or a length below 1 leaves nothing to change. The maker
// scrambles the compressed script with the script's checksum as the key.
void scramble(void* buffer, int32_t length, uint32_t key);

// The stream's buffer holds the script block as it lies in the payload.
// Unscrambles the whole buffer with key (the header's script checksum), then
// replaces it by its decompressed bytes, and leaves the read position at 0.
// Returns ArchiveOk, or CorruptScriptDecompression (47) when the block does
// not decompress; the buffer then holds the unscrambled bytes.
ArchiveStatus decode_script_block(MemoryStream& stream, uint32_t key);
