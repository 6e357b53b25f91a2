// Unscrambling and decompressing the script block.
#include "archive/script_block.h"

#include "archive/codec.h"
#include "archive/layout.h"
#include "core/checksum.h"

int32_t decode_script_block(MemoryStream& stream, uint32_t key)
{
    String& buffer = stream.buffer();
    scramble(buffer.data(), buffer.length(), key);
    /* ok = */ stream.seek(0);
    if (!decompress(buffer))
        return CorruptScriptDecompression;
    /* ok = */ stream.seek(0);
    return ArchiveOk;
}
