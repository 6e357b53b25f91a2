// Tests of the in-memory stream: reads past the end, writing in place, seeking.
#include "core/memory_stream.h"

#include "core/result.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Writes the text's bytes without its terminating NUL, then moves back to 0, because write leaves
// the position behind the last byte. Both results are dropped, so a failure here shows up only in
// the expectations of the calling test.
MemoryStream stream_of(const char* text)
{
    MemoryStream stream;
    ignore(stream.write(text, (int32_t)strlen(text)));
    ignore(stream.seek(0));
    return stream;
}

// Copies length() bytes rather than stopping at a NUL, so zero-filled gaps can be compared. The
// position plays no part.
std::string contents(const MemoryStream& stream)
{
    return std::string(stream.buffer().c_str(), (size_t)stream.length());
}

}  // namespace

TEST(MemoryStream, NewStreamIsEmpty)
{
    MemoryStream stream;
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(stream.length(), 0);
    char c = 'x';
    // The variable starts as 'x', so finding 0 afterwards proves that a failed read still writes
    // to its target.
    EXPECT_FALSE(stream.read(&c, 1));
    EXPECT_EQ(c, 0);
}

TEST(MemoryStream, ReadCopiesAndAdvances)
{
    MemoryStream stream = stream_of("abcdef");
    char buffer[4] = {};
    // Three bytes go into a zeroed buffer of four, so the last one stays 0 and ends the text for
    // EXPECT_STREQ.
    EXPECT_TRUE(stream.read(buffer, 3));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(stream.position(), 3);
    EXPECT_TRUE(stream.read(buffer, 3));
    EXPECT_STREQ(buffer, "def");
    EXPECT_EQ(stream.position(), 6);
}

TEST(MemoryStream, ReadPastTheEndZeroFillsAndStillAdvances)
{
    MemoryStream stream = stream_of("abcdef");
    ASSERT_TRUE(stream.seek(4));
    char buffer[6];
    memset(buffer, '#', sizeof buffer);
    // Two bytes remain at position 4, so a request for five yields "ef" and three zeros. The sixth
    // byte must keep its '#', and the position moves by the requested count: 4 + 5 = 9.
    EXPECT_FALSE(stream.read(buffer, 5));
    EXPECT_EQ(memcmp(buffer, "ef\0\0\0#", 6), 0);
    EXPECT_EQ(stream.position(), 9);

    // At or past the end the whole buffer is zeroed.
    memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(stream.read(buffer, 3));
    EXPECT_EQ(memcmp(buffer, "\0\0\0###", 6), 0);
    EXPECT_EQ(stream.position(), 12);
}

TEST(MemoryStream, ReadRejectsBadArguments)
{
    MemoryStream stream = stream_of("abc");
    char buffer[4] = "xyz";
    // A count of zero succeeds even with a null buffer. A null buffer with a positive count and a
    // negative count both fail, and neither touches the buffer or the position.
    EXPECT_TRUE(stream.read(buffer, 0));
    EXPECT_TRUE(stream.read(nullptr, 0));
    EXPECT_FALSE(stream.read(nullptr, 2));
    EXPECT_FALSE(stream.read(buffer, -1));
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(stream.position(), 0);
}

TEST(MemoryStream, ReadAtANegativePositionYieldsZeros)
{
    MemoryStream stream = stream_of("abc");
    stream.skip(-2);
    char buffer[3];
    memset(buffer, '#', sizeof buffer);
    // The request spans positions -2, -1 and 0. Byte 0 exists and holds 'a', yet the result is all
    // zeros: a read that starts below 0 takes nothing from the stream. The position still
    // advances, -2 + 3 = 1.
    EXPECT_FALSE(stream.read(buffer, 3));
    EXPECT_EQ(memcmp(buffer, "\0\0\0", 3), 0);
    EXPECT_EQ(stream.position(), 1);
}

TEST(MemoryStream, WriteOverwritesThenExtends)
{
    MemoryStream stream = stream_of("abcdef");
    ASSERT_TRUE(stream.seek(4));
    // 'X' and 'Y' replace "ef" and 'Z' extends the stream, so the length grows from 6 to 7.
    EXPECT_TRUE(stream.write("XYZ", 3));
    EXPECT_EQ(contents(stream), "abcdXYZ");
    EXPECT_EQ(stream.position(), 7);
    ASSERT_TRUE(stream.seek(1));
    // A write in the middle leaves the tail alone; the length does not fall back to the new
    // position.
    EXPECT_TRUE(stream.write("Q", 1));
    EXPECT_EQ(contents(stream), "aQcdXYZ");
    EXPECT_EQ(stream.position(), 2);
}

TEST(MemoryStream, WriteRejectsBadArguments)
{
    MemoryStream stream = stream_of("abc");
    EXPECT_TRUE(stream.write("zz", 0));
    EXPECT_TRUE(stream.write(nullptr, 0));
    EXPECT_FALSE(stream.write("zz", -1));
    EXPECT_FALSE(stream.write(nullptr, 2));
    EXPECT_EQ(contents(stream), "abc");
    EXPECT_EQ(stream.position(), 0);
}

TEST(MemoryStream, WriteAfterAnOverlongReadZeroFillsTheGap)
{
    MemoryStream stream = stream_of("ab");
    char buffer[4];
    // The read leaves the position at 4 while the length is still 2. The write then has to fill
    // bytes 2 and 3 with zeros before it stores 'Z' at 4. The expected string needs its explicit
    // length of 5, or it would end at the first NUL.
    EXPECT_FALSE(stream.read(buffer, 4));
    EXPECT_TRUE(stream.write("Z", 1));
    EXPECT_EQ(contents(stream), std::string("ab\0\0Z", 5));
}

TEST(MemoryStream, ReserveGrowsTheBufferAndReturnsTheReservedBytes)
{
    MemoryStream stream = stream_of("abcdef");
    ASSERT_TRUE(stream.seek(2));
    // The two bytes lie inside the existing six, so the length stays as it is and only the
    // position moves, to 4.
    char* place = stream.reserve(2);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place, stream.buffer().c_str() + 2);
    EXPECT_EQ(stream.length(), 6);
    EXPECT_EQ(stream.position(), 4);

    ASSERT_TRUE(stream.seek(5));
    // Starting at 5, three bytes end at 8, so the length grows by two. The returned pointer is for
    // the caller to fill; here 'f' is overwritten by '1'.
    place = stream.reserve(3);
    ASSERT_NE(place, nullptr);
    memcpy(place, "123", 3);
    EXPECT_EQ(stream.length(), 8);
    EXPECT_EQ(contents(stream), "abcde123");
}

TEST(MemoryStream, ReserveRefusesNegativeCounts)
{
    MemoryStream stream = stream_of("abc");
    EXPECT_EQ(stream.reserve(-1), nullptr);
    stream.skip(-1);
    // The position is now -1, so even a valid count is refused, and neither position nor length
    // changes.
    EXPECT_EQ(stream.reserve(1), nullptr);
    EXPECT_EQ(stream.position(), -1);
    EXPECT_EQ(stream.length(), 3);
}

TEST(MemoryStream, CopyBackRepeatsEarlierBytes)
{
    MemoryStream stream = stream_of("abcd");
    stream.skip(4);
    // The first argument is an absolute offset, not a distance back from the position: offset 1
    // with count 3 picks "bcd".
    EXPECT_TRUE(stream.copy_back(1, 3));
    EXPECT_EQ(contents(stream), "abcdbcd");
    // Source 0 plus count 7 ends exactly at the position 7, the longest copy possible here, and
    // doubles the text to 14 bytes.
    EXPECT_TRUE(stream.copy_back(0, 7));
    EXPECT_EQ(contents(stream), "abcdbcdabcdbcd");
    EXPECT_EQ(stream.position(), 14);
}

TEST(MemoryStream, CopyBackInTheMiddleOverwrites)
{
    MemoryStream stream = stream_of("abcdefgh");
    ASSERT_TRUE(stream.seek(2));
    // "ab" replaces "cd" in place; the length stays 8 because the copy ends at 4.
    EXPECT_TRUE(stream.copy_back(0, 2));
    EXPECT_EQ(contents(stream), "ababefgh");
    EXPECT_EQ(stream.position(), 4);
}

TEST(MemoryStream, CopyBackRejectsSourcesOutsideTheWrittenPart)
{
    struct Case {
        int32_t position;
        int32_t source;
        int32_t count;
    };
    const Case cases[] = {
        { 4, -1, 2 },    // negative source
        { 4, 0, 0 },     // nothing to copy
        { 4, 0, -2 },    // negative count
        { 4, 3, 2 },     // reaches the position: would overlap
        { 2, 0, 3 },     // longer than what lies before the position
        { 7, 0, 2 },     // position past the end
        { -1, 0, 1 },    // negative position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.source << " " << c.count);
        MemoryStream stream = stream_of("abcd");
        // skip is used because seek would refuse the positions 7 and -1 that the table needs.
        stream.skip(c.position);
        EXPECT_FALSE(stream.copy_back(c.source, c.count));
        EXPECT_EQ(contents(stream), "abcd");
        EXPECT_EQ(stream.position(), c.position);
    }
}

TEST(MemoryStream, SkipMovesWithoutChecks)
{
    MemoryStream stream = stream_of("abc");
    stream.skip(10);
    EXPECT_EQ(stream.position(), 10);
    stream.skip(-12);
    EXPECT_EQ(stream.position(), -2);
    EXPECT_EQ(stream.length(), 3);
}

TEST(MemoryStream, SeekAcceptsZeroToLength)
{
    MemoryStream stream = stream_of("abcde");
    ASSERT_TRUE(stream.seek(2));
    // The length itself is a valid target, one past the last byte, where a write would append. The
    // refused seeks after it must leave the position at 5.
    EXPECT_TRUE(stream.seek(5));
    EXPECT_EQ(stream.position(), 5);
    EXPECT_FALSE(stream.seek(6));
    EXPECT_FALSE(stream.seek(-1));
    EXPECT_EQ(stream.position(), 5);
    EXPECT_TRUE(stream.seek(0));
    EXPECT_EQ(stream.position(), 0);
}

TEST(MemoryStream, SeekFromEnd)
{
    MemoryStream stream = stream_of("abcde");
    // The offset is added to the length: 5 - 2 = 3. By the same sum -6 would give -1 and is
    // refused.
    EXPECT_TRUE(stream.seek_from_end(-2));
    EXPECT_EQ(stream.position(), 3);
    EXPECT_TRUE(stream.seek_from_end(0));
    EXPECT_EQ(stream.position(), 5);
    EXPECT_FALSE(stream.seek_from_end(1));
    EXPECT_FALSE(stream.seek_from_end(-6));
    // The smallest int32_t is written as a difference because 2147483648 does not fit an int.
    EXPECT_FALSE(stream.seek_from_end(-2147483647 - 1));
    EXPECT_EQ(stream.position(), 5);
}

TEST(MemoryStream, TruncateCutsAtThePosition)
{
    MemoryStream stream = stream_of("abcdef");
    ASSERT_TRUE(stream.seek(4));
    stream.truncate_at_position();
    EXPECT_EQ(contents(stream), "abcd");
    EXPECT_EQ(stream.position(), 4);
    ASSERT_TRUE(stream.seek(0));
    stream.truncate_at_position();
    EXPECT_EQ(stream.length(), 0);
}

TEST(MemoryStream, TruncatePastTheEndKeepsEverything)
{
    MemoryStream stream = stream_of("abc");
    stream.skip(5);
    stream.truncate_at_position();
    EXPECT_EQ(contents(stream), "abc");
    // This takes the position from 5 to -2. Truncating there must not empty the stream, so only
    // positions from 0 to the length cut anything.
    stream.skip(-7);
    stream.truncate_at_position();
    EXPECT_EQ(contents(stream), "abc");
}

TEST(MemoryStream, ResetEmptiesTheStream)
{
    MemoryStream stream = stream_of("abc");
    stream.skip(2);
    stream.reset();
    EXPECT_EQ(stream.position(), 0);
    EXPECT_EQ(stream.length(), 0);
    // A reset stream must be usable again, with the next write starting at 0.
    EXPECT_TRUE(stream.write("z", 1));
    EXPECT_EQ(contents(stream), "z");
}

TEST(MemoryStream, LargeWritesRoundTrip)
{
    MemoryStream stream;
    char block[1000];
    for (int32_t i = 0; i < 200; ++i) {
        // Each block holds one letter chosen by its index, so blocks read back out of order show
        // up as a wrong first or last byte.
        memset(block, 'a' + i % 26, sizeof block);
        ASSERT_TRUE(stream.write(block, sizeof block));
    }
    EXPECT_EQ(stream.length(), 200000);
    ASSERT_TRUE(stream.seek(0));
    for (int32_t i = 0; i < 200; ++i) {
        ASSERT_TRUE(stream.read(block, sizeof block));
        EXPECT_EQ(block[0], 'a' + i % 26);
        EXPECT_EQ(block[999], 'a' + i % 26);
    }
}
