// Bitmap: a device-independent picture in memory, read from and written to ".bmp" files.
#pragma once

#include "core/byte_stream.h"
#include "core/string.h"
#include "ui/graphics.h"

#include <stdint.h>

// The picture is kept in the packed form that the drawing call takes as it
// is: the bitmap header, the color table and the pixel bits, without the
// 14-byte file header of a ".bmp" file. The fields describe the packed data;
// they are filled by parse and are all 0 (the picture empty) when the data
// was not understood.
//
// Two header kinds are understood: the 12-byte core header (16-bit width and
// height, 3-byte color entries) and the 40-byte info header (32-bit width and
// height, 4-byte color entries).
class Bitmap {
public:
    // The size of the file header in front of the packed data in a ".bmp" file.
    static constexpr int32_t FileHeaderSize = 14;

    // Takes a copy of count bytes of packed bitmap and parses it. False, with
    // the picture empty, for null bytes or a count below 1, and whenever parse
    // fails.
    bool set_data(const void* bytes, int32_t count);

    // Fills the fields from the data. A data length of 12 bytes or less, a
    // header size other than 12 or 40, a compression kind other than plain
    // rows (BI_RGB), a bit count other than 1, 4, 8, 16, 24 or 32, or data
    // too short to hold the header, its color table and, for a positive
    // width, |height| rows of ((width x bit count + 31) / 32) x 4 bytes
    // empties the picture (fields 0, data cleared) and gives false.
    bool parse();

    // Reads a ".bmp" file: makes the path absolute relative to the program's
    // directory and adds the extension "bmp" when it has none, then read_from.
    // False, with the picture empty, when the file cannot be opened or its
    // contents are refused.
    bool load(const char* path);

    // Creates (or replaces) the file and write_to it. False only when the file
    // cannot be created; a failed write is not reported.
    bool save(const char* path) const;

    // The stream forms of load and save. read_from reads the 14-byte file
    // header, refuses it unless it begins with "BM", takes its file size less
    // 14 as the data length, reads that many bytes and parses them; on any
    // failure the picture is empty and the result false. write_to writes the
    // file header ("BM", data length + 14, two reserved 0 fields, bits offset
    // + 14) and the data; true when every write succeeded.
    bool read_from(ByteReader& in);
    bool write_to(ByteWriter& out) const;

    // Stretches the whole picture over the rectangle, its right and bottom
    // edges included, with the given raster operation. Nothing for a null
    // device context or an empty picture.
    void draw(DeviceContext dc, const tagRECT& rect, uint32_t raster_operation) const;

    bool is_empty() const { return width <= 0; }

    // Makes the picture empty: every field 0 and no data.
    void clear();

    // The fields, in this order.
    int32_t width = 0;          // the picture is empty when 0 or less
    int32_t height = 0;         // negative for a picture stored top row first
    int32_t bits_offset = 0;    // where the pixel bits start in data
    int32_t color_count = 0;   // entries in the color table
    int32_t bit_count = 0;      // bits per pixel
    int32_t entry_size = 0;     // bytes per color entry: 3 or 4
    String data;                // the packed bitmap
};
