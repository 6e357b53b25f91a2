// Tests of the archive's checksum.
#include "archive/checksum.h"

#include "archive/layout.h"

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
        EXPECT_EQ(archive_checksum(c.bytes, c.length), c.want) << "length " << c.length;
    EXPECT_EQ(ChecksumStart, 0x79E2BC9Du);
}

TEST(Checksum, WrapsModulo32Bits)
{
    const unsigned char ones[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(archive_checksum(ones, 8), (uint32_t)(0x79E2BC9Du + 0xFFFFFFFFu + 0xFFFFFFFFu + 8u));
}

TEST(Checksum, OfAStringCoversAllItsBytes)
{
    EXPECT_EQ(archive_checksum(String("abc")), 0x79E2BDC6u);
    EXPECT_EQ(archive_checksum(String("abcd")), 0xDE461F02u);
    EXPECT_EQ(archive_checksum(String()), ChecksumStart);
    EXPECT_EQ(archive_checksum(String("a\0", 2)), archive_checksum("a\0", 2));
    EXPECT_NE(archive_checksum(String("a\0", 2)), archive_checksum(String("a")));
}
