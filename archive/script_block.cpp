// The script block: its scramble, and decoding it by unscrambling and decompressing it in its stream.
#include "archive/script_block.h"

#include "archive/codec.h"
#include "archive/layout.h"
#include "core/result.h"

void scramble(void* buffer, int32_t length, uint32_t key)
{
    if (!buffer || length < 1)
        return;
    unsigned char* p = (unsigned char*)buffer;
    // Whole words and the tail alike: byte i of the buffer meets byte i mod 4
    // of the key, which is the same as XORing the little-endian words.
    for (int32_t i = 0; i < length; ++i)
        p[i] ^= (unsigned char)(key >> (8 * (i & 3)));
}

ArchiveStatus decode_script_block(MemoryStream& stream, uint32_t key)
{
    String& buffer = stream.buffer();
    scramble(buffer.data(), buffer.length(), key);
    ignore(stream.seek(0));
    if (!decompress(buffer))
        return CorruptScriptDecompression;
    ignore(stream.seek(0));
    return ArchiveOk;
}
