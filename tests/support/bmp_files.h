// Generated ".bmp" files of any header kind, bit count and layout, for the tests and the fuzz seeds.
#pragma once

#include "core/string.h"

#include <stdint.h>

// What a generated ".bmp" file looks like.
struct BmpSpec {
    bool core_header = false;   // the 12-byte header instead of the 40-byte one
    int32_t width = 3;
    int32_t height = 2;         // negative: top row first (info header only)
    uint16_t bits = 24;
    uint32_t colors_used = 0;   // the info header's count; 0: the default table
    int32_t gap = 0;            // bytes between the colour table and the pixels
};

// A ".bmp" file as a paint program writes it: the file header with the file
// size and the pixel offset, the bitmap header, a colour table of the
// default size (or colors_used entries), optionally a gap, then the rows
// padded to four bytes.
inline String bmp_file(const BmpSpec& spec)
{
    int32_t header_size = spec.core_header ? 12 : 40;
    int32_t entry = spec.core_header ? 3 : 4;
    int32_t colors = spec.colors_used ? (int32_t)spec.colors_used : spec.bits < 24 ? 1 << spec.bits : 0;
    int32_t rows = spec.height < 0 ? -spec.height : spec.height;
    int32_t stride = (spec.width * spec.bits + 31) / 32 * 4;
    int32_t pixels = 14 + header_size + colors * entry + spec.gap;
    String file;
    file.set_length(pixels + rows * stride);
    for (int32_t i = 0; i < file.length(); ++i)
        file.at(i) = (char)(i * 13 + 5);
    file.copy_in("BM", 0, 2);
    file.put_int32(2, (uint32_t)file.length());
    file.put_int32(6, 0);
    file.put_int32(10, (uint32_t)pixels);
    file.put_int32(14, (uint32_t)header_size);
    if (spec.core_header) {
        file.put_int16(18, (uint16_t)spec.width);
        file.put_int16(20, (uint16_t)spec.height);
        file.put_int16(22, 1);
        file.put_int16(24, spec.bits);
        return file;
    }
    file.put_int32(18, (uint32_t)spec.width);
    file.put_int32(22, (uint32_t)spec.height);
    file.put_int16(26, 1);
    file.put_int16(28, spec.bits);
    file.put_int32(30, 0);
    file.put_int32(34, (uint32_t)(rows * stride));
    file.put_int32(38, 2835);
    file.put_int32(42, 2835);
    file.put_int32(46, spec.colors_used);
    file.put_int32(50, 0);
    return file;
}
