// Tests of the script block's scramble.
#include "archive/script_block.h"

#include <gtest/gtest.h>

#include <string.h>

// These tests pin down scramble, which XORs a buffer in place with a 32-bit key repeated every
// four bytes, lowest key byte first. XOR undoes itself, so one routine both scrambles and
// restores. Zeroed input exposes the key bytes, a known word fixes the byte order, and a double
// pass must give back the original without touching anything past the length.
TEST(Scramble, TailBytesUseTheLowKeyBytes)
{
    const uint32_t key = 0x11223344u;
    struct Case {
        int32_t length;
        // All 8 bytes are compared, so the zeros after length also prove that nothing beyond it is
        // written.
        unsigned char want[8];
    };
    static const Case cases[] = {
        { 4, { 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0 } },
        { 5, { 0x44, 0x33, 0x22, 0x11, 0x44, 0, 0, 0 } },
        { 6, { 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0, 0 } },
        { 7, { 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0 } },
        { 0, { 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        unsigned char buffer[8] = { 0 };
        scramble(buffer, c.length, key);
        EXPECT_EQ(memcmp(buffer, c.want, 8), 0) << "length " << c.length;
    }
}

TEST(Scramble, WordIsXoredAsLittleEndian)
{
    unsigned char buffer[4] = { 0x01, 0x02, 0x03, 0x04 };
    scramble(buffer, 4, 0xA0B0C0D0u);
    // The lowest key byte meets the first buffer byte: 0x01 ^ 0xD0 = 0xD1, and last 0x04 ^ 0xA0 =
    // 0xA4.
    const unsigned char want[4] = { 0xD1, 0xC2, 0xB3, 0xA4 };
    EXPECT_EQ(memcmp(buffer, want, 4), 0);
}

TEST(Scramble, TwiceRestores)
{
    for (int32_t length = 0; length <= 13; ++length) {
        unsigned char original[13];
        for (int i = 0; i < 13; ++i)
            original[i] = (unsigned char)(i * 37 + 11);
        unsigned char buffer[13];
        memcpy(buffer, original, sizeof buffer);
        scramble(buffer, length, 0xDEADBEEFu);
        // Length 0 must change nothing, so the check for a difference would fail there.
        if (length > 0) {
            EXPECT_NE(memcmp(buffer, original, length), 0) << length;
        }
        EXPECT_EQ(memcmp(buffer + length, original + length, 13 - length), 0) << "bytes past the end, " << length;
        scramble(buffer, length, 0xDEADBEEFu);
        EXPECT_EQ(memcmp(buffer, original, 13), 0) << length;
    }
    // A null buffer with a positive length must simply return; the test passes by not crashing.
    scramble(nullptr, 4, 1u);
}
