// The background picture: a ".bmp" file's header checked and left out of the packed form.
#include "maker/background_picture.h"

#include "core/little_endian.h"

namespace {

// Checks the header of a ".bmp" image held in memory and, when its pixels follow the colour table
// directly, returns everything behind the file header; a refusal sets reason and leaves packed
// untouched.
const uint32_t CoreHeaderSize = 12;
const uint32_t InfoHeaderSize = 40;

// From this bit count on the pixels hold their colours and a table has no
// entries unless the header counts some.
const uint32_t FirstDirectColorBits = 24;

}  // namespace

bool pack_bmp_file(const String& file, String& packed, String& reason)
{
    const char* bytes = file.c_str();
    const char* header = bytes + BmpFileHeaderSize;
    // The first 26 bytes must exist: 14 for the file header and 12 that cover the core header's
    // bit count at bytes 24 and 25.
    if (file.length() < BmpFileHeaderSize + (int32_t)CoreHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
        reason = "is not a .bmp picture";
        return false;
    }
    uint32_t header_size = load_u32_le(header);
    if (header_size == InfoHeaderSize && file.length() < BmpFileHeaderSize + (int32_t)InfoHeaderSize) {
        reason = "ends inside its bitmap header";
        return false;
    }
    uint32_t bit_count = 0;
    int64_t colors = 0, entry_size = 0;
    if (header_size == CoreHeaderSize) {
        bit_count = load_u16_le(header + 10);
        entry_size = 3;
    } else if (header_size == InfoHeaderSize) {
        bit_count = load_u16_le(header + 14);
        colors = load_u32_le(header + 32);
        entry_size = 4;
    } else {
        reason.format("has a bitmap header of %u bytes; the installer reads only the 12-byte (OS/2) and "
                      "40-byte (Windows 3) headers", header_size);
        return false;
    }
    // An 8-bit picture with a count of 0 gets 256 entries; with a 40-byte header its table ends at
    // 14 + 40 + 256 * 4 = 1078.
    if (colors == 0 && bit_count < FirstDirectColorBits)
        colors = (int64_t)1 << bit_count;
    // The sum is 64-bit, so a huge colour count cannot wrap round to match the pixel offset.
    int64_t table_end = BmpFileHeaderSize + header_size + colors * entry_size;
    uint32_t pixels = load_u32_le(bytes + 10);
    if (pixels != table_end) {
        reason.format("keeps its pixels at byte %u, but the installer reads them right behind the colour table, "
                      "from byte %lld; save the picture without a gap there", pixels, (long long)table_end);
        return false;
    }
    packed = file.substring(BmpFileHeaderSize);
    return true;
}
