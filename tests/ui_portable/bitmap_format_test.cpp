// Bitmap: the packed form's header kinds and the ".bmp" file layout.
#include "ui/bitmap.h"

#include "core/little_endian.h"
#include "core/memory_stream.h"
#include "core/result.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

// at() stops the test at a position outside the String, so the last byte
// is looked up first and the value is only stored when it fits.
void put_16(String& out, int32_t at, uint32_t value)
{
    ignore(out.at(at + 1));
    store_u16_le(&out.at(at), (uint16_t)value);
}

void put_32(String& out, int32_t at, uint32_t value)
{
    ignore(out.at(at + 3));
    store_u32_le(&out.at(at), value);
}

// A packed bitmap with a core header: width, height and bit count at their
// 16-bit places, then `colors` 3-byte entries and `pixels` bytes of bits.
String core_bitmap(uint32_t width, uint32_t height, uint32_t bits, int32_t colors, int32_t pixels)
{
    String packed;
    packed.set_length(12 + colors * 3 + pixels);
    for (int32_t i = 0; i < packed.length(); ++i)
        packed.at(i) = (char)(i * 7 + 1);
    put_32(packed, 0, 12);
    put_16(packed, 4, width);
    put_16(packed, 6, height);
    put_16(packed, 8, 1);
    put_16(packed, 10, bits);
    return packed;
}

// A packed bitmap with an info header; used is its colors-used field.
String info_bitmap(int32_t width, int32_t height, uint32_t bits, uint32_t used, int32_t colors, int32_t pixels)
{
    String packed;
    packed.set_length(40 + colors * 4 + pixels);
    for (int32_t i = 0; i < packed.length(); ++i)
        packed.at(i) = (char)(i * 5 + 3);
    put_32(packed, 0, 40);
    put_32(packed, 4, (uint32_t)width);
    put_32(packed, 8, (uint32_t)height);
    put_16(packed, 12, 1);
    put_16(packed, 14, bits);
    put_32(packed, 16, 0);
    put_32(packed, 32, used);
    return packed;
}

struct Fields {
    int32_t width, height, bits_offset, color_count, bit_count, entry_size;
};

void expect_fields(const Bitmap& picture, const Fields& want)
{
    EXPECT_EQ(picture.width, want.width);
    EXPECT_EQ(picture.height, want.height);
    EXPECT_EQ(picture.bits_offset, want.bits_offset);
    EXPECT_EQ(picture.color_count, want.color_count);
    EXPECT_EQ(picture.bit_count, want.bit_count);
    EXPECT_EQ(picture.entry_size, want.entry_size);
}

void expect_empty(const Bitmap& picture)
{
    EXPECT_TRUE(picture.is_empty());
    expect_fields(picture, { 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ(picture.data.length(), 0);
}

TEST(Bitmap, ParsesBothHeaderKinds)
{
    struct Case {
        const char* what;
        String packed;
        Fields want;
    };
    const Case cases[] = {
        { "core, 1 bit", core_bitmap(2, 2, 1, 2, 8), { 2, 2, 18, 2, 1, 3 } },
        { "core, 8 bits", core_bitmap(300, 1, 8, 256, 300), { 300, 1, 12 + 768, 256, 8, 3 } },
        { "core, 24 bits", core_bitmap(3, 2, 24, 0, 24), { 3, 2, 12, 0, 24, 3 } },
        { "info, 24 bits", info_bitmap(3, -2, 24, 0, 0, 24), { 3, -2, 40, 0, 24, 4 } },
        { "info, 4 bits by default", info_bitmap(5, 5, 4, 0, 16, 20), { 5, 5, 104, 16, 4, 4 } },
        { "info, colours used", info_bitmap(4, 4, 8, 3, 3, 16), { 4, 4, 52, 3, 8, 4 } },
        { "info, 32 bits", info_bitmap(1, 1, 32, 0, 0, 4), { 1, 1, 40, 0, 32, 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap picture;
        EXPECT_TRUE(picture.set_data(c.packed.c_str(), c.packed.length()));
        expect_fields(picture, c.want);
        EXPECT_FALSE(picture.is_empty());
        EXPECT_TRUE(picture.data.equals(c.packed));
    }
}

// Saving writes the file header in front of the packed data; loading what
// was saved gives the same data and fields back.
TEST(Bitmap, SaveThenLoadRoundTrips)
{
    const String packs[] = { core_bitmap(2, 2, 1, 2, 8), info_bitmap(3, 2, 24, 0, 0, 24),
                             info_bitmap(4, 4, 8, 3, 3, 16) };
    for (const String& packed : packs) {
        Bitmap saved;
        ASSERT_TRUE(saved.set_data(packed.c_str(), packed.length()));
        MemoryStream file;
        EXPECT_TRUE(saved.write_to(file));

        const String& bytes = file.buffer();
        ASSERT_EQ(bytes.length(), packed.length() + 14);
        const unsigned char* b = (const unsigned char*)bytes.c_str();
        EXPECT_EQ(memcmp(b, "BM", 2), 0);
        EXPECT_EQ((int32_t)load_u32_le(b + 2), packed.length() + 14);
        EXPECT_EQ(b[6] | b[7] | b[8] | b[9], 0);
        EXPECT_EQ((int32_t)load_u32_le(b + 10), saved.bits_offset + 14);
        EXPECT_EQ(memcmp(b + 14, packed.c_str(), packed.length()), 0);

        Bitmap loaded;
        ASSERT_TRUE(file.seek(0));
        EXPECT_TRUE(loaded.read_from(file));
        EXPECT_TRUE(loaded.data.equals(packed));
        expect_fields(loaded, { saved.width, saved.height, saved.bits_offset, saved.color_count,
                                saved.bit_count, saved.entry_size });
    }
}

// A file that does not begin with "BM", whose header size is not 12 or 40,
// or that is cut short leaves the picture empty, also when it held one.
TEST(Bitmap, RefusedFilesLeaveThePictureEmpty)
{
    const String good = info_bitmap(3, 2, 24, 0, 0, 24);
    struct Case {
        const char* what;
        int32_t offset;   // the byte of the saved file to change, -1 for none
        char value;
        int32_t cut;      // bytes to drop from the end
    };
    const Case cases[] = {
        { "no BM", 0, 'X', 0 },
        { "BA instead of BM", 1, 'A', 0 },
        { "header size 20", 14, 20, 0 },
        { "header size 108", 14, 108, 0 },
        { "cut short", -1, 0, 5 },
        { "only the file header", -1, 0, good.length() },
        { "half a file header", -1, 0, good.length() + 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap source;
        ASSERT_TRUE(source.set_data(good.c_str(), good.length()));
        MemoryStream file;
        ASSERT_TRUE(source.write_to(file));
        if (c.offset >= 0)
            file.buffer().at(c.offset) = c.value;
        file.buffer().remove_last(c.cut);
        ASSERT_TRUE(file.seek(0));

        Bitmap picture;
        ASSERT_TRUE(picture.set_data(good.c_str(), good.length()));
        EXPECT_FALSE(picture.read_from(file));
        expect_empty(picture);
    }
}

TEST(Bitmap, RefusedDataLeavesThePictureEmpty)
{
    String short_core = core_bitmap(2, 2, 24, 0, 0);   // exactly the 12 header bytes
    String bad_size = core_bitmap(2, 2, 24, 0, 8);
    put_32(bad_size, 0, 16);
    String short_info = info_bitmap(2, 2, 24, 0, 0, 0);
    short_info.remove_last(4);                          // 36 bytes of a 40-byte header
    String short_table = info_bitmap(2, 2, 8, 0, 255, 0);   // 256 entries announced
    String huge_table = info_bitmap(2, 2, 8, 0xFFFFFFFF, 0, 16);
    struct Case {
        const char* what;
        const String* packed;
    };
    const Case cases[] = {
        { "12 bytes", &short_core }, { "header size 16", &bad_size }, { "cut info header", &short_info },
        { "colour table past the end", &short_table }, { "colour count beyond 32 bits", &huge_table },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap picture;
        EXPECT_FALSE(picture.set_data(c.packed->c_str(), c.packed->length()));
        expect_empty(picture);
    }
}

// The drawing call reads |height| rows of whole 32-bit words of pixels
// behind the color table; data that ends before the last row is refused,
// also where the sizes multiply past 32 bits, and so are the kinds whose
// pixel data has no length the header fixes.
TEST(Bitmap, PixelsMustFitTheData)
{
    struct Case {
        const char* what;
        String packed;
        int32_t compression;    // written into an info header; -1 for none
        bool accepted;
    };
    const Case cases[] = {
        { "24 bits, rows of 12 bytes", info_bitmap(3, 2, 24, 0, 0, 24), -1, true },
        { "24 bits, one byte short", info_bitmap(3, 2, 24, 0, 0, 23), -1, false },
        { "top row first, one byte short", info_bitmap(3, -2, 24, 0, 0, 23), -1, false },
        { "bytes after the last row", info_bitmap(3, 2, 24, 0, 0, 30), -1, true },
        { "1 bit, two words per row", info_bitmap(33, 2, 1, 0, 2, 16), -1, true },
        { "1 bit, rows of two words cut", info_bitmap(33, 2, 1, 0, 2, 15), -1, false },
        { "core 8 bits, padded row cut", core_bitmap(5, 3, 8, 256, 23), -1, false },
        { "core 8 bits, padded rows", core_bitmap(5, 3, 8, 256, 24), -1, true },
        { "sizes past 32 bits", info_bitmap(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, 64), -1, false },
        { "lowest height", info_bitmap(1, INT32_MIN, 32, 0, 0, 64), -1, false },
        { "no rows", info_bitmap(4, 0, 24, 0, 0, 0), -1, true },
        { "run lengths of 8 bits", info_bitmap(2, 2, 8, 2, 2, 8), 1, false },
        { "run lengths of 4 bits", info_bitmap(2, 2, 4, 2, 2, 8), 2, false },
        { "bit fields", info_bitmap(1, 1, 32, 0, 3, 4), 3, false },
        { "embedded PNG", info_bitmap(1, 1, 24, 0, 0, 4), 5, false },
        { "0 bits per pixel", info_bitmap(1, 1, 0, 0, 1, 4), -1, false },
        { "7 bits per pixel", info_bitmap(1, 1, 7, 0, 2, 4), -1, false },
        { "core, 65535 bits per pixel", core_bitmap(1, 1, 65535, 0, 64), -1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        String packed = c.packed;
        if (c.compression >= 0)
            put_32(packed, 16, (uint32_t)c.compression);
        Bitmap picture;
        EXPECT_EQ(picture.set_data(packed.c_str(), packed.length()), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(picture.data.equals(packed));
        } else {
            expect_empty(picture);
        }
    }
}

TEST(Bitmap, SetDataRefusesNullAndNonPositiveCounts)
{
    const String good = core_bitmap(2, 2, 1, 2, 8);
    Bitmap picture;
    EXPECT_FALSE(picture.set_data(nullptr, 26));
    expect_empty(picture);
    ASSERT_TRUE(picture.set_data(good.c_str(), good.length()));
    EXPECT_FALSE(picture.set_data(good.c_str(), 0));
    expect_empty(picture);
    EXPECT_FALSE(picture.set_data(good.c_str(), -1));
    expect_empty(picture);
}

// A header whose width is not positive is understood but shows nothing.
TEST(Bitmap, NonPositiveWidthIsEmpty)
{
    const String packed = info_bitmap(-4, 2, 24, 0, 0, 24);
    Bitmap picture;
    EXPECT_TRUE(picture.set_data(packed.c_str(), packed.length()));
    EXPECT_TRUE(picture.is_empty());
    EXPECT_EQ(picture.width, -4);
}

}  // namespace
