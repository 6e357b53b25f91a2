// Tests of the typed reads and writes that every byte stream offers.
#include "core/byte_stream.h"

#include "core/memory_stream.h"
#include "core/result.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// A reader that hands out its bytes and, unlike MemoryStream, leaves the
// part of the buffer it cannot fill untouched, as a file does.
class PlainReader : public ByteReader {
public:
    PlainReader(const void* bytes, int32_t n) : bytes_((const uint8_t*)bytes), length_(n) {}

    bool read(void* buffer, int32_t count) override
    {
        ++calls;
        int32_t available = length_ - position_;
        int32_t n = count < available ? count : available;
        if (n > 0)
            memcpy(buffer, bytes_ + position_, (size_t)n);
        if (n > 0)
            position_ += n;
        return n == count;
    }

    int32_t calls = 0;

private:
    const uint8_t* bytes_;
    int32_t length_;
    int32_t position_ = 0;
};

// A writer that records what it was given.
class RecordingWriter : public ByteWriter {
public:
    bool write(const void* bytes, int32_t count) override
    {
        ++calls;
        received.append(bytes, count);
        return true;
    }

    int32_t calls = 0;
    String received;
};

MemoryStream stream_of(const void* bytes, int32_t n)
{
    MemoryStream stream;
    ignore(stream.write(bytes, n));
    ignore(stream.seek(0));
    return stream;
}

}  // namespace

TEST(ByteStream, IntegersAreLittleEndianAndFollowEachOther)
{
    const uint8_t bytes[] = { 0xFE, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12,
                              0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81 };
    MemoryStream stream = stream_of(bytes, sizeof bytes);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    EXPECT_TRUE(stream.read_8(u8));
    EXPECT_TRUE(stream.read_16(u16));
    EXPECT_TRUE(stream.read_32(u32));
    EXPECT_TRUE(stream.read_64(u64));
    EXPECT_EQ(u8, 0xFE);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(u64, 0x8102030405060708ull);
    EXPECT_EQ(stream.position(), 15);
}

TEST(ByteStream, SignedReadsTakeTheTopBitAsSign)
{
    const uint8_t bytes[] = { 0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF,
                              0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    MemoryStream stream = stream_of(bytes, sizeof bytes);
    int8_t s8 = 0;
    int16_t s16 = 0;
    int32_t s32 = 0;
    int64_t s64 = 0;
    EXPECT_TRUE(stream.read_8(s8));
    EXPECT_TRUE(stream.read_16(s16));
    EXPECT_TRUE(stream.read_32(s32));
    EXPECT_TRUE(stream.read_64(s64));
    EXPECT_EQ(s8, -1);
    EXPECT_EQ(s16, -2);
    EXPECT_EQ(s32, -3);
    EXPECT_EQ(s64, -4);
}

TEST(ByteStream, ShortIntegerReadKeepsTheBytesThatExistInTheLowHalf)
{
    const uint8_t bytes[] = { 0x34, 0x12 };
    MemoryStream stream = stream_of(bytes, sizeof bytes);
    uint32_t value = 0xFFFFFFFF;
    EXPECT_FALSE(stream.read_32(value));
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(stream.position(), 4);

    // The same through a reader that leaves the unread bytes alone.
    PlainReader plain(bytes, sizeof bytes);
    uint64_t wide = ~0ull;
    EXPECT_FALSE(plain.read_64(wide));
    EXPECT_EQ(wide, 0x1234u);
}

TEST(ByteStream, EachTypedReadIsOneRead)
{
    const uint8_t bytes[32] = {};
    PlainReader plain(bytes, sizeof bytes);
    uint8_t a;
    uint16_t b;
    int32_t c;
    uint64_t d;
    char block[5];
    String raw;
    plain.read_8(a);
    plain.read_16(b);
    plain.read_32(c);
    plain.read_64(d);
    plain.read_block(block, sizeof block);
    plain.read_bytes(raw, 3);
    EXPECT_EQ(plain.calls, 6);
}

TEST(ByteStream, ReadTextStopsAfterTheZeroByte)
{
    const char bytes[] = "abc\0def\0";
    MemoryStream stream = stream_of(bytes, 8);
    String text("old");
    EXPECT_TRUE(stream.read_text(text));
    EXPECT_STREQ(text.c_str(), "abc");
    EXPECT_EQ(stream.position(), 4);
    EXPECT_TRUE(stream.read_text(text));
    EXPECT_STREQ(text.c_str(), "def");
    EXPECT_EQ(stream.position(), 8);
}

TEST(ByteStream, ReadTextOfAnEmptyTextConsumesItsZeroByte)
{
    const char bytes[] = "\0x";
    MemoryStream stream = stream_of(bytes, 2);
    String text("old");
    EXPECT_TRUE(stream.read_text(text));
    EXPECT_TRUE(text.is_empty());
    EXPECT_EQ(stream.position(), 1);
}

TEST(ByteStream, ReadTextAtTheEndIsEmptyAndFalse)
{
    MemoryStream stream = stream_of("ab", 2);
    stream.skip(2);
    String text("old");
    EXPECT_FALSE(stream.read_text(text));
    EXPECT_TRUE(text.is_empty());
}

TEST(ByteStream, ReadTextWithoutTerminatorKeepsTheBytesRead)
{
    MemoryStream stream = stream_of("xyz", 3);
    String text;
    EXPECT_TRUE(stream.read_text(text));
    EXPECT_STREQ(text.c_str(), "xyz");
    EXPECT_EQ(text.length(), 3);

    PlainReader plain("pq", 2);
    EXPECT_TRUE(plain.read_text(text));
    EXPECT_STREQ(text.c_str(), "pq");
}

TEST(ByteStream, ReadBytesAppendsToTheTarget)
{
    const char bytes[] = { 'a', 0, 'b', 'c' };
    MemoryStream stream = stream_of(bytes, sizeof bytes);
    String target("xy");
    EXPECT_TRUE(stream.read_bytes(target, 4));
    ASSERT_EQ(target.length(), 6);
    EXPECT_EQ(memcmp(target.c_str(), "xya\0bc", 6), 0);
    EXPECT_EQ(stream.position(), 4);
}

TEST(ByteStream, ReadBytesFailureRemovesTheBytesAgain)
{
    MemoryStream stream = stream_of("abc", 3);
    String target("keep");
    EXPECT_FALSE(stream.read_bytes(target, 5));
    EXPECT_STREQ(target.c_str(), "keep");
    EXPECT_EQ(target.length(), 4);
}

TEST(ByteStream, ReadBytesWithoutACountReadsNothing)
{
    MemoryStream stream = stream_of("abc", 3);
    String target("t");
    EXPECT_TRUE(stream.read_bytes(target, 0));
    EXPECT_FALSE(stream.read_bytes(target, -3));
    EXPECT_STREQ(target.c_str(), "t");
    EXPECT_EQ(stream.position(), 0);
}

TEST(ByteStream, ReadBlockFillsARecord)
{
    const int32_t words[6] = { 1998, 12, 25, 15, 7, 9 };
    MemoryStream stream = stream_of(words, sizeof words);
    int32_t record[6] = {};
    EXPECT_TRUE(stream.read_block(record, sizeof record));
    EXPECT_EQ(memcmp(record, words, sizeof words), 0);
    EXPECT_FALSE(stream.read_block(record, sizeof record));
    EXPECT_EQ(record[0], 0);
}

TEST(ByteStream, WriteTextLeavesOutTheZeroByte)
{
    RecordingWriter writer;
    EXPECT_TRUE(writer.write_text("hello"));
    EXPECT_TRUE(writer.write_text(nullptr));
    EXPECT_EQ(writer.received.length(), 5);
    EXPECT_STREQ(writer.received.c_str(), "hello");
    EXPECT_EQ(writer.calls, 1);
}

TEST(ByteStream, WrittenTextReadsBack)
{
    const char* texts[] = { "first", "", "with space", "\xE9t\xE9" };
    MemoryStream stream;
    for (const char* text : texts) {
        EXPECT_TRUE(stream.write_text(text));
        EXPECT_TRUE(stream.write("", 1));
    }
    ASSERT_TRUE(stream.seek(0));
    for (const char* text : texts) {
        String read;
        EXPECT_TRUE(stream.read_text(read));
        EXPECT_STREQ(read.c_str(), text);
    }
    EXPECT_EQ(stream.position(), stream.length());
}

TEST(ByteStream, TypedWritesAreLittleEndianAndOneWriteEach)
{
    RecordingWriter writer;
    EXPECT_TRUE(writer.write_8(0x81));
    EXPECT_TRUE(writer.write_16(0x0102));
    EXPECT_TRUE(writer.write_32(0xA1B2C3D4u));
    EXPECT_TRUE(writer.write_64(0x0102030405060708ull));
    EXPECT_EQ(writer.calls, 4);
    const unsigned char expected[] = { 0x81, 0x02, 0x01, 0xD4, 0xC3, 0xB2, 0xA1,
                                       0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01 };
    ASSERT_EQ(writer.received.length(), (int32_t)sizeof expected);
    EXPECT_EQ(memcmp(writer.received.c_str(), expected, sizeof expected), 0);
}

TEST(ByteStream, TypedWritesReadBack)
{
    MemoryStream stream;
    EXPECT_TRUE(stream.write_16(0xFFFE));
    EXPECT_TRUE(stream.write_32(0x80000001u));
    EXPECT_TRUE(stream.write_64(0xFEDCBA9876543210ull));
    ASSERT_TRUE(stream.seek(0));
    int16_t small = 0;
    uint32_t word = 0;
    uint64_t wide = 0;
    EXPECT_TRUE(stream.read_16(small));
    EXPECT_TRUE(stream.read_32(word));
    EXPECT_TRUE(stream.read_64(wide));
    EXPECT_EQ(small, -2);
    EXPECT_EQ(word, 0x80000001u);
    EXPECT_EQ(wide, 0xFEDCBA9876543210ull);
}

TEST(ByteStream, TerminatedTextEndsWithOneZeroByte)
{
    RecordingWriter writer;
    EXPECT_TRUE(writer.write_terminated_text(String("ab")));
    EXPECT_TRUE(writer.write_terminated_text(String()));
    ASSERT_EQ(writer.received.length(), 4);
    EXPECT_EQ(memcmp(writer.received.c_str(), "ab\0\0", 4), 0);

    MemoryStream stream;
    EXPECT_TRUE(stream.write_terminated_text(String("first")));
    EXPECT_TRUE(stream.write_terminated_text(String("second")));
    ASSERT_TRUE(stream.seek(0));
    String read;
    EXPECT_TRUE(stream.read_text(read));
    EXPECT_STREQ(read.c_str(), "first");
    EXPECT_TRUE(stream.read_text(read));
    EXPECT_STREQ(read.c_str(), "second");
    EXPECT_EQ(stream.position(), stream.length());
}
