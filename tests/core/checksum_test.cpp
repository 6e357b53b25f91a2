// Tests of the additive checksum and the scramble.
#include "core/checksum.h"

#include <gtest/gtest.h>

#include <string.h>

TEST(Checksum, KnownValues)
{
    struct Case {
        const char* bytes;
        int32_t length;
        uint32_t want;
    };
    static const Case cases[] = {
        { "abc", 3, 0x79E2BDC6u },
        { "abcd", 4, 0xDE461F02u },
        { "\xFF", 1, 0x79E2BC9Du },    // the tail byte -1 and the length 1 cancel
        { "", 0, 0x79E2BC9Du },
        { "abc", 0, 0x79E2BC9Du },
        { "abc", -3, 0x79E2BC9Du },
        { nullptr, 5, 0x79E2BC9Du },
        // Words are little-endian: the last byte of a word is the high byte.
        { "\0\0\0\x01", 4, 0x79E2BC9Du + 0x01000000u + 4u },
        // Tail bytes are signed: 0x80 adds -128.
        { "\x01\0\0\0\x80", 5, 0x79E2BC9Du + 1u - 128u + 5u },
        // Two words and a tail of three bytes.
        { "abcdabcdab\x7F", 11, 0xDE461F02u - 4u + 0x64636261u + 'a' + 'b' + 0x7Fu + 11u },
    };
    for (const Case& c : cases)
        EXPECT_EQ(checksum(c.bytes, c.length), c.want) << "length " << c.length;
    EXPECT_EQ(ChecksumStart, 0x79E2BC9Du);
}

TEST(Checksum, WrapsModulo32Bits)
{
    const unsigned char ones[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(checksum(ones, 8), (uint32_t)(0x79E2BC9Du + 0xFFFFFFFFu + 0xFFFFFFFFu + 8u));
}

TEST(Scramble, TailBytesUseTheLowKeyBytes)
{
    const uint32_t key = 0x11223344u;
    struct Case {
        int32_t length;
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
        if (length > 0) {
            EXPECT_NE(memcmp(buffer, original, length), 0) << length;
        }
        EXPECT_EQ(memcmp(buffer + length, original + length, 13 - length), 0) << "bytes past the end, " << length;
        scramble(buffer, length, 0xDEADBEEFu);
        EXPECT_EQ(memcmp(buffer, original, 13), 0) << length;
    }
    scramble(nullptr, 4, 1u);
}
