// libFuzzer target: the PE section lookup, the payload header and the script reader on arbitrary bytes.
#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/payload_cursor.h"
#include "archive/payload_header.h"
#include "archive/payload_location.h"
#include "archive/script_block.h"
#include "archive/script_reader.h"
#include "core/memory.h"
#include "core/memory_stream.h"
#include "core/result.h"
#include "tests/fuzz/large_output.h"

#include <new>
#include <stddef.h>
#include <stdint.h>

// The library replaces the global operator new and delete; the fuzzing engine
// also allocates with the nothrow forms, which must then come from the same
// heap as the delete that releases them.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }

// The first byte chooses what the rest is taken for:
//   0: PE headers, searched for the payload section;
//   1: a payload section: header, then the script block decoded and read
//      with the header's checksum, as the installer does;
//   2: a decoded script, read with its own checksum so that the reader gets
//      past the checksum comparison and meets the field bounds.
// Every path must end with a result code, never with a read outside the
// input or a crash.
static void fuzz_section(const uint8_t* data, int32_t size)
{
    PayloadCursor cursor;
    cursor.set(data, size);
    PayloadHeader header;
    if (read_payload_header(cursor, header) != ArchiveOk)
        return;
    MemoryStream stream;
    if (!cursor.read_bytes(stream.buffer(), header.fields.script_size))
        __builtin_trap();    // the header's checks promised the script block
    uint32_t key = header.fields.script_checksum;
    if (announced_output((const uint8_t*)stream.buffer().c_str(), stream.length(), key) > LargestOutput)
        return;
    if (decode_script_block(stream, key) != ArchiveOk)
        return;
    InstallScript script;
    ignore(read_script(stream, key, script, nullptr));
}

static void fuzz_script(const uint8_t* data, int32_t size)
{
    MemoryStream stream;
    stream.buffer().assign(data, size);
    InstallScript script;
    ignore(read_script(stream, archive_checksum(data, size), script, nullptr));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x1000000)
        return 0;
    int32_t rest = (int32_t)size - 1;
    switch (data[0] % 3) {
    case 0: {
        PayloadLocation location;
        ignore(find_payload_section(data + 1, rest, location));
        break;
    }
    case 1:
        fuzz_section(data + 1, rest);
        break;
    default:
        fuzz_script(data + 1, rest);
        break;
    }
    return 0;
}
