// Finding the payload section in crafted PE headers: the bounds, the name rule and the results.
#include "archive/payload_location.h"

#include "archive/layout.h"
#include "tests/archive/archive_builders.h"

#include <gtest/gtest.h>

namespace {

// The numbers are virtual size, virtual address, raw size and raw offset, in that order.
const SectionSpec Text = {".text", 0x1000, 0x1000, 0x200, 0x400};
const SectionSpec Data = {".data", 0x1000, 0x2000, 0x200, 0x600};
const SectionSpec Rsrc = {".rsrc", 0x1000, 0x3000, 0x200, 0x800};
const SectionSpec Payload = {".qpku", 0x3000, 0x4000, 0x3000, 0xA00};

// count sections: the payload last, ordinary sections before it.
String image_with(int32_t pe_offset, int32_t count, const SectionSpec& last = Payload)
{
    // count must be from 1 to 100: the last slot is written at count - 1. Six sections, for
    // example, give Text, Data, Rsrc, Text, Data and then the payload.
    SectionSpec sections[100];
    const SectionSpec fill[] = {Text, Data, Rsrc};
    for (int32_t i = 0; i + 1 < count; ++i)
        sections[i] = fill[i % 3];
    sections[count - 1] = last;
    // The image ends 200 bytes after the section table, 24 bytes being the PE signature and file
    // header and 40 one table entry. The payload's raw data may lie beyond that end, since the
    // search needs only the headers.
    return pe_image(pe_offset, count, 0xE0, sections, count, pe_offset + 24 + 0xE0 + 40 * count + 200);
}

int32_t locate(const String& image, PayloadLocation& location)
{
    return find_payload_section(image.c_str(), image.length(), location).code();
}

TEST(PayloadLocation, PeOffsetBounds)
{
    struct Case { int32_t pe_offset; int32_t want; };
    const Case cases[] = {
        {0x40, ArchiveOk}, {0x1000, ArchiveOk}, {0x3F, CorruptPeOffset}, {0x1001, CorruptPeOffset},
        {0x80, ArchiveOk}, {0, CorruptPeOffset},
    };
    for (const Case& c : cases) {
        // The headers are built at 0x40 or higher even when the case asks for less, and the field
        // is then overwritten. For 0x1001 they really are at that offset, so only the bound can
        // refuse it.
        String image = image_with(c.pe_offset < 0x40 ? 0x40 : c.pe_offset, 4);
        image.put_int16(0x3C, (uint16_t)c.pe_offset);
        PayloadLocation location;
        EXPECT_EQ(locate(image, location), c.want) << std::hex << c.pe_offset;
        if (c.want == ArchiveOk) {
            EXPECT_EQ(location.pe_offset, c.pe_offset);
        }
    }
}

TEST(PayloadLocation, OnlyTheLowHalfOfThePeOffsetCounts)
{
    String image = image_with(0x80, 4);
    // As a 32-bit value the offset would now be 0x12340080, far outside the image; reading 16 bits
    // still gives 0x80.
    image.put_int16(0x3E, 0x1234);
    PayloadLocation location;
    EXPECT_EQ(locate(image, location), ArchiveOk);
}

TEST(PayloadLocation, SectionCountBounds)
{
    struct Case { int32_t count; int32_t want; };
    const Case cases[] = {
        {4, ArchiveOk}, {99, ArchiveOk}, {3, CorruptSectionCount}, {100, CorruptSectionCount},
        {0, CorruptSectionCount},
    };
    for (const Case& c : cases) {
        // The table is built with 4 to 99 real entries, then the count field, 6 bytes after the PE
        // offset, gets the case's value. A count of 3 is thus refused although a payload entry
        // exists in the fourth slot.
        int32_t real = c.count < 4 ? 4 : c.count > 99 ? 99 : c.count;
        String image = image_with(0x80, real);
        image.put_int16(0x80 + 6, (uint16_t)c.count);
        PayloadLocation location;
        EXPECT_EQ(locate(image, location), c.want) << c.count;
        if (c.want == ArchiveOk) {
            EXPECT_EQ(location.section_count, c.count);
            EXPECT_EQ(location.slot, c.count - 1);
        }
    }
}

TEST(PayloadLocation, NameMustMatchExactly)
{
    struct Case { const char* name; int32_t want; };
    // The comparison is case-sensitive and takes neither a shorter nor a longer name.
    const Case cases[] = {
        {".qpku", ArchiveOk},
        {".QPKU", ArchiveNoPayload},
        {".Qpku", ArchiveNoPayload},
        {".qpkuXYZ", ArchiveNoPayload},  // 8 characters: the whole field is compared
        {"qpku", ArchiveNoPayload},
        {".qpk", ArchiveNoPayload},
    };
    for (const Case& c : cases) {
        SectionSpec last = Payload;
        last.name = c.name;
        String image = image_with(0x80, 5, last);
        PayloadLocation location;
        EXPECT_EQ(locate(image, location), c.want) << c.name;
    }
}

TEST(PayloadLocation, BytesAfterTheNameEndingNulAreIgnored)
{
    String image = image_with(0x80, 4);
    // The fourth table entry. The name fills bytes 0 to 4 and its NUL is byte 5, so 6 and 7 lie
    // behind the end. Overwriting byte 5 afterwards joins them to the name, which then no longer
    // matches.
    int32_t entry = 0x80 + 24 + 0xE0 + 3 * 40;
    image.data()[entry + 6] = 'X';
    image.data()[entry + 7] = 'Y';
    PayloadLocation location;
    EXPECT_EQ(locate(image, location), ArchiveOk);
    image.data()[entry + 5] = 'Z';
    EXPECT_EQ(locate(image, location), ArchiveNoPayload);
}

TEST(PayloadLocation, ReportsTheMatchingEntry)
{
    // The second payload entry carries other numbers, so taking it by mistake would show in the
    // fields below.
    const SectionSpec sections[] = {Text, Payload, Data, Rsrc, {".qpku", 1, 2, 3, 4}};
    String image = pe_image(0x100, 5, 0xE0, sections, 5, 0x800);
    PayloadLocation location;
    ASSERT_EQ(locate(image, location), ArchiveOk);
    EXPECT_EQ(location.pe_offset, 0x100);
    EXPECT_EQ(location.section_count, 5);
    EXPECT_EQ(location.slot, 1);    // the first match wins
    EXPECT_EQ(location.entry_offset, 0x100 + 24 + 0xE0 + 40);
    EXPECT_EQ(location.virtual_size, 0x3000u);
    EXPECT_EQ(location.virtual_address, 0x4000u);
    EXPECT_EQ(location.raw_size, 0x3000u);
    EXPECT_EQ(location.raw_offset, 0xA00u);
}

TEST(PayloadLocation, ZeroRawOffsetIsCode9)
{
    // The name matches, so the entry is found and then refused for its raw offset, which is a
    // different result from having no payload.
    SectionSpec last = Payload;
    last.raw_offset = 0;
    PayloadLocation location;
    EXPECT_EQ(locate(image_with(0x80, 4, last), location), CorruptNoRawData);
}

TEST(PayloadLocation, ShortHeadersNeverReadPastTheBytes)
{
    String image = image_with(0x80, 6);
    int32_t table = 0x80 + 24 + 0xE0;
    struct Case { int32_t length; ArchiveCode want; };
    // Most lengths end just inside or before the field being tested. 0x3D keeps one of the two
    // offset bytes at 0x3C, 0x86 ends right before the section count, and 0x80 + 21 keeps one byte
    // of the optional header size. In the last entry 24 bytes are enough, because the raw offset
    // occupies bytes 20 to 23 and the rest of the 40 is not needed.
    const Case cases[] = {
        {0, CorruptPeOffset}, {0x3D, CorruptPeOffset}, {0x86, CorruptSectionCount},
        {0x80 + 21, ArchiveNoPayload},               // no optional header size
        {table + 5 * 40 + 7, ArchiveNoPayload},      // the payload's name is cut
        {table + 5 * 40 + 23, ArchiveNoPayload},     // its raw data offset is cut
        {table + 5 * 40 + 24, ArchiveOk},
    };
    for (const Case& c : cases) {
        // A copy of exactly length bytes, so that the sanitizer catches any
        // read beyond them.
        char* bytes = new char[c.length > 0 ? c.length : 1];
        memcpy(bytes, image.c_str(), (size_t)c.length);
        PayloadLocation location;
        EXPECT_EQ(find_payload_section(bytes, c.length, location), c.want) << c.length;
        delete[] bytes;
    }
    PayloadLocation location;
    // A null pointer counts as no bytes, even with a positive length.
    EXPECT_EQ(find_payload_section(nullptr, 100, location), CorruptPeOffset);
}

TEST(PayloadLocation, LargeOptionalHeaderMovesTheTable)
{
    const SectionSpec sections[] = {Text, Data, Rsrc, Payload};
    // The table's place follows from the optional header size stored in the image, so a fixed 0xE0
    // would miss it here.
    String image = pe_image(0x40, 4, 0x400, sections, 4, 0x1000);
    PayloadLocation location;
    ASSERT_EQ(locate(image, location), ArchiveOk);
    EXPECT_EQ(location.entry_offset, 0x40 + 24 + 0x400 + 3 * 40);
}

TEST(PayloadLocation, SpanIsRawSizeWithinTheVirtualSize)
{
    struct Case { uint32_t virtual_size; uint32_t raw_size; int32_t want; };
    // A virtual size of 0 leaves the raw size as it is; otherwise the smaller of the two counts.
    // The result is capped at 0x7FFFFFFF, since the span is a signed 32-bit length and 0x80000000
    // would turn negative.
    const Case cases[] = {
        {0x3000, 0x3000, 0x3000}, {0, 0x3000, 0x3000}, {0x2000, 0x3000, 0x2000},
        {0x5000, 0x3000, 0x3000}, {0, 0x80000000u, 0x7FFFFFFF}, {0x10, 0, 0},
    };
    for (const Case& c : cases) {
        PayloadLocation location;
        location.virtual_size = c.virtual_size;
        location.raw_size = c.raw_size;
        EXPECT_EQ(payload_section_span(location), c.want);
    }
}

}  // namespace
