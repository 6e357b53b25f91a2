// PayloadCursor: bounded reads in place that never leave their run of bytes.
#include "archive/payload_cursor.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

TEST(PayloadCursor, ReadsLittleEndianValuesAndBytes)
{
    // The literal is split before "abc" because those letters are hex digits and would otherwise
    // be drawn into the last \xFF escape.
    const char bytes[] = "\x78\x56\x34\x12\xFF\xFF\xFF\xFF" "abc";
    PayloadCursor cursor;
    cursor.set(bytes, 11);
    uint32_t u = 0;
    int32_t i = 0;
    ASSERT_TRUE(cursor.read_32(u));
    EXPECT_EQ(u, 0x12345678u);
    ASSERT_TRUE(cursor.read_32(i));
    EXPECT_EQ(i, -1);
    // The target starts with "x" to show that read_bytes appends instead of replacing.
    String target("x");
    ASSERT_TRUE(cursor.read_bytes(target, 3));
    EXPECT_STREQ(target.c_str(), "xabc");
    EXPECT_EQ(cursor.remaining(), 0);
}

TEST(PayloadCursor, ShortReadsLeaveTheCursorWhereItWas)
{
    const char bytes[] = "abcdef";
    PayloadCursor cursor;
    cursor.set(bytes, 6);
    ASSERT_NE(cursor.take(3), nullptr);
    uint32_t u = 7;
    EXPECT_FALSE(cursor.read_32(u));
    // A failed read_32 still clears its output, so the old 7 is gone although the cursor has not
    // moved.
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(cursor.offset(), 3);
    String target("keep");
    EXPECT_FALSE(cursor.read_bytes(target, 4));
    EXPECT_FALSE(cursor.read_bytes(target, -1));
    EXPECT_STREQ(target.c_str(), "keep");
    EXPECT_EQ(cursor.take(4), nullptr);
    EXPECT_EQ(cursor.take(-1), nullptr);
    // With three bytes left at offset 3, take(4) is refused, while take(0) succeeds and returns
    // the current position without moving.
    EXPECT_EQ(cursor.take(0), bytes + 3);
    EXPECT_EQ(cursor.take(3), bytes + 3);
    EXPECT_EQ(cursor.offset(), 6);
}

TEST(PayloadCursor, TextsInPlace)
{
    const char bytes[] = {'a', 'b', 0, 0, 'x', 'y'};
    PayloadCursor cursor;
    cursor.set(bytes, 6);
    const char* first = cursor.read_text();
    ASSERT_EQ(first, bytes);
    EXPECT_STREQ(first, "ab");
    const char* second = cursor.read_text();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "");
    EXPECT_EQ(cursor.offset(), 4);
    // "xy" has no 0 byte before the end of the run.
    EXPECT_EQ(cursor.read_text(), nullptr);
    EXPECT_EQ(cursor.offset(), 4);
}

TEST(PayloadCursor, DateTimeRecord)
{
    // A time record takes six 32-bit values, 24 bytes. The seventh value leaves 4 bytes over, too
    // few for a second record.
    int32_t fields[7] = {2002, 12, 31, 23, 59, 58, 99};
    PayloadCursor cursor;
    cursor.set(fields, (int32_t)sizeof fields);
    DateTime time;
    ASSERT_TRUE(cursor.read_time(time));
    EXPECT_EQ(time.year, 2002);
    EXPECT_EQ(time.second, 58);
    // A nonzero month makes it visible that the failed read resets the time.
    time.month = 5;
    EXPECT_FALSE(cursor.read_time(time));
    EXPECT_EQ(time.month, 0);
    EXPECT_EQ(cursor.offset(), 24);
}

TEST(PayloadCursor, SetAndSeek)
{
    const char bytes[] = "abcd";
    PayloadCursor cursor;
    // A null pointer or a negative length gives an empty run, whatever the other argument says.
    cursor.set(nullptr, 10);
    EXPECT_EQ(cursor.size(), 0);
    cursor.set(bytes, -1);
    EXPECT_EQ(cursor.size(), 0);
    cursor.set(bytes, 4);
    // The end itself is a valid position, so 4 is accepted in a run of 4 bytes and 5 is not. A
    // refused seek keeps the old offset.
    EXPECT_TRUE(cursor.seek(4));
    EXPECT_FALSE(cursor.seek(5));
    EXPECT_FALSE(cursor.seek(-1));
    EXPECT_EQ(cursor.offset(), 4);
    EXPECT_TRUE(cursor.seek(1));
    EXPECT_EQ(*cursor.take(1), 'b');
}

}  // namespace
