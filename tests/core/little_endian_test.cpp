// Tests of the little-endian loads and stores.
#include "core/little_endian.h"

#include <gtest/gtest.h>

#include <string.h>

// Checks that 16-, 32- and 64-bit values are read and written with the lowest byte first,
// independent of the machine's own byte order. Loads are tested on fixed bytes, stores on the
// exact bytes they leave, and finally both together as a round trip.
TEST(LittleEndian, LoadsTakeTheLowByteFirst)
{
    const unsigned char bytes[] = { 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE };
    EXPECT_EQ(load_u16_le(bytes), 0x3210u);
    EXPECT_EQ(load_u32_le(bytes), 0x76543210u);
    EXPECT_EQ(load_u64_le(bytes), 0xFEDCBA9876543210ull);
}

// A value may start at any byte, not only at a multiple of its width.
TEST(LittleEndian, LoadsAtAnOddAddress)
{
    // Bytes of 0x80 and above must be widened without a sign; otherwise the leading 0xFF would
    // fill the upper bits of the result.
    const unsigned char bytes[] = { 0xEE, 0xFF, 0x80, 0x00, 0x01, 0x7F };
    EXPECT_EQ(load_u16_le(bytes + 1), 0x80FFu);
    EXPECT_EQ(load_u32_le(bytes + 1), 0x010080FFu);
}

TEST(LittleEndian, StoresWriteExactlyTheirWidth)
{
    unsigned char bytes[11];
    // The filler on both sides of the value reveals a store that writes too far.
    memset(bytes, 0xAA, sizeof bytes);
    store_u16_le(bytes + 1, 0xBEEF);
    const unsigned char after_16[] = { 0xAA, 0xEF, 0xBE, 0xAA };
    EXPECT_EQ(memcmp(bytes, after_16, sizeof after_16), 0);

    memset(bytes, 0xAA, sizeof bytes);
    store_u32_le(bytes + 1, 0x01020304u);
    const unsigned char after_32[] = { 0xAA, 0x04, 0x03, 0x02, 0x01, 0xAA };
    EXPECT_EQ(memcmp(bytes, after_32, sizeof after_32), 0);

    memset(bytes, 0xAA, sizeof bytes);
    store_u64_le(bytes + 1, 0x0102030405060708ull);
    const unsigned char after_64[] = { 0xAA, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xAA };
    EXPECT_EQ(memcmp(bytes, after_64, sizeof after_64), 0);
}

TEST(LittleEndian, StoredValuesLoadBack)
{
    const uint32_t values[] = { 0u, 1u, 0x80000000u, 0xFFFFFFFFu, 0x12345678u };
    for (uint32_t value : values) {
        unsigned char bytes[8];
        store_u32_le(bytes, value);
        EXPECT_EQ(load_u32_le(bytes), value);
        store_u16_le(bytes, (uint16_t)value);
        EXPECT_EQ(load_u16_le(bytes), (uint16_t)value);
        // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. Both
        // halves then hold value, as in 0x1234567812345678.
        store_u64_le(bytes, (uint64_t)value << 32 | value);
        EXPECT_EQ(load_u64_le(bytes), (uint64_t)value << 32 | value);
    }
}
