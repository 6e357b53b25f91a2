// Bitmap: the packed form's header kinds and the ".bmp" file layout, independent of the platform.
#include "ui/bitmap.h"

#include "core/little_endian.h"

namespace {

// The two header kinds: the core header with 16-bit sizes and 3-byte color
// entries, and the info header with 32-bit sizes and 4-byte color entries.
const int32_t CoreHeaderSize = 12;
const int32_t InfoHeaderSize = 40;

// The info header's compression kind of plain rows of pixels (BI_RGB). Every
// other kind (run lengths, bit fields, embedded JPEG or PNG) is refused: the
// length of their pixel data is not fixed by the header, so nothing could
// show that the drawing call stays inside the data.
const uint32_t UncompressedPixels = 0;

// Bit counts from this one up carry their colors in the pixels, without a
// color table.
const int32_t FirstDirectColorBits = 24;

// The bits per pixel the drawing call understands. Any other count is
// refused before it sizes a color table or a row.
bool is_pixel_size(int32_t bit_count)
{
    return bit_count == 1 || bit_count == 4 || bit_count == 8 || bit_count == 16 || bit_count == 24
        || bit_count == 32;
}

// The colors a table holds by default: one per possible pixel value below
// 24 bits per pixel, none above.
int64_t table_colors(int32_t bit_count)
{
    return bit_count < FirstDirectColorBits ? (int64_t)1 << bit_count : 0;
}

// The bytes of one row of pixels, which the format pads to whole 32-bit
// words. The width is at most 2^31 and the bit count at most 32, so the
// product fits 64 bits.
int64_t row_stride(int32_t width, int32_t bit_count)
{
    return ((int64_t)width * bit_count + 31) / 32 * 4;
}

// Fills the picture's size and pixel fields from its header and gives the
// header's size and the entries of its color table. False for a header the
// drawing call is never given: a size other than 12 or 40, a cut header, a
// compressed kind or a bit count the format does not have.
bool read_header(Bitmap& picture, int32_t& header_size, int64_t& colors)
{
    const char* bytes = picture.data.c_str();
    int32_t length = picture.data.length();
    header_size = length > CoreHeaderSize ? (int32_t)load_u32_le(bytes) : 0;
    colors = 0;
    if (header_size == CoreHeaderSize) {
        picture.width = (int32_t)load_u16_le(bytes + 4);
        picture.height = (int32_t)load_u16_le(bytes + 6);
        picture.bit_count = (int32_t)load_u16_le(bytes + 10);
        picture.entry_size = 3;
    } else if (header_size == InfoHeaderSize && length >= InfoHeaderSize) {
        if (load_u32_le(bytes + 16) != UncompressedPixels)
            return false;
        picture.width = (int32_t)load_u32_le(bytes + 4);
        picture.height = (int32_t)load_u32_le(bytes + 8);
        picture.bit_count = (int32_t)load_u16_le(bytes + 14);
        colors = load_u32_le(bytes + 32);
        picture.entry_size = 4;
    } else {
        return false;
    }
    if (!is_pixel_size(picture.bit_count))
        return false;
    if (colors == 0)
        colors = table_colors(picture.bit_count);
    return true;
}

// True when the rows of pixels from offset lie inside length bytes. The
// drawing call reads width x height pixels from the offset, so a picture
// whose data ends before its last row would make it read past the data. A
// picture without a positive width draws nothing and needs no pixels.
bool pixels_fit(const Bitmap& picture, int64_t offset, int64_t length)
{
    if (picture.width <= 0)
        return true;
    int64_t rows = picture.height < 0 ? -(int64_t)picture.height : picture.height;
    int64_t stride = row_stride(picture.width, picture.bit_count);
    // Dividing instead of multiplying keeps the largest sizes from overflowing.
    return rows == 0 || (length - offset) / stride >= rows;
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
    int32_t header_size = 0;
    int64_t colors = 0;
    if (!read_header(*this, header_size, colors)) {
        clear();
        return false;
    }
    // The drawing call finds the pixel bits behind the color table, so a
    // table or rows of pixels that run past the data would make it read
    // outside the picture.
    int64_t offset = header_size + colors * entry_size;
    if (offset > data.length() || !pixels_fit(*this, offset, data.length())) {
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
