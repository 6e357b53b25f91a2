// Bitmap: the packed form's header kinds and the ".bmp" file layout, independent of the platform.
#include "ui/bitmap.h"

#include "core/little_endian.h"

namespace {

// The two header kinds: the core header with 16-bit sizes and 3-byte color
// entries, and the info header with 32-bit sizes and 4-byte color entries.
const int32_t CoreHeaderSize = 12;
const int32_t InfoHeaderSize = 40;

// Bit counts from this one up carry their colors in the pixels, without a
// color table.
const int32_t FirstDirectColorBits = 24;

// The colors a table holds by default: one per possible pixel value below
// 24 bits per pixel, none above.
int64_t table_colors(int32_t bit_count)
{
    return bit_count < FirstDirectColorBits ? (int64_t)1 << bit_count : 0;
}

}  // namespace

void Bitmap::clear()
{
    width = 0;
    height = 0;
    bits_offset = 0;
    color_count = 0;
    bit_count = 0;
    entry_size = 0;
    data.clear();
}

bool Bitmap::set_data(const void* bytes, int32_t count)
{
    if (!bytes || count < 1) {
        clear();
        return false;
    }
    data.assign(bytes, count);
    return parse();
}

bool Bitmap::parse()
{
    const char* bytes = data.c_str();
    int32_t header_size = data.length() > CoreHeaderSize ? (int32_t)load_u32_le(bytes) : 0;
    int64_t colors = 0;
    if (header_size == CoreHeaderSize) {
        width = (int32_t)load_u16_le(bytes + 4);
        height = (int32_t)load_u16_le(bytes + 6);
        bit_count = (int32_t)load_u16_le(bytes + 10);
        colors = table_colors(bit_count);
        entry_size = 3;
    } else if (header_size == InfoHeaderSize && data.length() >= InfoHeaderSize) {
        width = (int32_t)load_u32_le(bytes + 4);
        height = (int32_t)load_u32_le(bytes + 8);
        bit_count = (int32_t)load_u16_le(bytes + 14);
        colors = load_u32_le(bytes + 32);
        if (colors == 0)
            colors = table_colors(bit_count);
        entry_size = 4;
    } else {
        clear();
        return false;
    }
    // The drawing call finds the pixel bits behind the color table, so a
    // table that runs past the data would make it read outside the picture.
    int64_t offset = header_size + colors * entry_size;
    if (offset > data.length()) {
        clear();
        return false;
    }
    color_count = (int32_t)colors;
    bits_offset = (int32_t)offset;
    return true;
}

bool Bitmap::read_from(ByteReader& in)
{
    clear();
    char header[FileHeaderSize];
    if (!in.read(header, FileHeaderSize) || header[0] != 'B' || header[1] != 'M')
        return false;
    int32_t length = (int32_t)load_u32_le(header + 2) - FileHeaderSize;
    String bytes;
    if (length < 1 || !in.read_bytes(bytes, length))
        return false;
    data.swap(bytes);
    return parse();
}

bool Bitmap::write_to(ByteWriter& out) const
{
    unsigned char header[FileHeaderSize];
    header[0] = 'B';
    header[1] = 'M';
    store_u32_le(header + 2, (uint32_t)data.length() + FileHeaderSize);
    store_u16_le(header + 6, 0);
    store_u16_le(header + 8, 0);
    store_u32_le(header + 10, (uint32_t)bits_offset + FileHeaderSize);
    bool written = out.write(header, FileHeaderSize);
    return out.write(data.c_str(), data.length()) && written;
}
