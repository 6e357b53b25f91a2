// libFuzzer target: the picture parser on arbitrary packed data and ".bmp" files.
#include "ui/bitmap.h"

#include "core/little_endian.h"
#include "core/memory.h"
#include "core/memory_stream.h"
#include "core/result.h"

#include <new>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

// The library replaces the global operator new and delete; the fuzzing engine
// also allocates with the nothrow forms, which must then come from the same
// heap as the delete that releases them.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }

namespace {

// Files whose header announces more than this many bytes are skipped: the
// file form reads the announced length in one piece, and allocating it is
// not what is being tested.
const uint32_t LargestFile = 1 << 22;

// Reads every byte that the drawing call would read from an accepted
// picture: the header, the color table and |height| padded rows of pixels.
// The String's buffer may be longer than its length, so a region past the
// length is stopped here rather than left to the address sanitizer.
void read_as_drawn(const Bitmap& picture)
{
    if (picture.is_empty())
        return;
    int64_t rows = picture.height < 0 ? -(int64_t)picture.height : picture.height;
    int64_t stride = ((int64_t)picture.width * picture.bit_count + 31) / 32 * 4;
    int64_t end = picture.bits_offset + rows * stride;
    if (picture.bits_offset < 0 || end > picture.data.length())
        __builtin_trap();
    const volatile char* bytes = picture.data.c_str();
    char sum = 0;
    for (int64_t i = 0; i < end; ++i)
        sum = (char)(sum + bytes[i]);
    (void)sum;
}

// An accepted picture written as a ".bmp" file must read back as the same
// picture.
void round_trip(const Bitmap& picture)
{
    MemoryStream file;
    if (!picture.write_to(file) || !file.seek(0))
        __builtin_trap();
    Bitmap again;
    if (!again.read_from(file) || !again.data.equals(picture.data) || again.width != picture.width
        || again.height != picture.height || again.bits_offset != picture.bits_offset
        || again.color_count != picture.color_count || again.bit_count != picture.bit_count
        || again.entry_size != picture.entry_size)
        __builtin_trap();
}

}  // namespace

// The first byte chooses what the rest is taken for: 0, the packed form the
// installation script carries; 1, a ".bmp" file as the engine loads one.
// Either way a refused input must leave the picture empty, and an accepted
// one must hold every byte its fields promise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x1000000)
        return 0;
    int32_t rest = (int32_t)size - 1;
    Bitmap picture;
    bool accepted;
    if (data[0] % 2 == 0) {
        accepted = picture.set_data(data + 1, rest);
    } else {
        if (rest >= 6 && load_u32_le(data + 3) > LargestFile)
            return 0;
        MemoryStream file;
        file.buffer().assign(data + 1, rest);
        accepted = picture.read_from(file);
    }
    if (!accepted && (picture.width != 0 || picture.bits_offset != 0 || !picture.data.is_empty()))
        __builtin_trap();
    if (accepted) {
        read_as_drawn(picture);
        round_trip(picture);
    }
    return 0;
}
