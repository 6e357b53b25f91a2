// Tests of counted and terminated lists read from a byte stream.
#include "core/stream_lists.h"

#include "core/memory_stream.h"
#include "core/result.h"
#include "core/vector.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

struct Entry {
    String name;
    int32_t number = 0;
};

// Builds a list in the stream with the put methods, then reads it back. rewind must come between
// the two, because writing leaves the position at the end. The layout that put_entry writes must
// match what the two lambdas below read.
class StreamLists : public ::testing::Test {
protected:
    void put_32(int32_t value) { ignore(stream.write(&value, 4)); }
    void put_text(const char* text)
    {
        ignore(stream.write_text(text));
        // Text in the stream ends with a NUL, which is added here as the one byte of the empty
        // literal.
        ignore(stream.write("", 1));
    }
    void put_entry(const char* name, int32_t number)
    {
        put_text(name);
        put_32(number);
    }
    void rewind() { ignore(stream.seek(0)); }

    bool read_counted(Vector<Entry>& list, int32_t bound)
    {
        // The lambda reads name and then number, the order in which put_entry wrote them. Its
        // results are ignored, so a short read does not stop the list from here.
        return read_counted_list(stream, list, bound, [](ByteReader& reader, Entry& entry) {
            ignore(reader.read_text(entry.name));
            ignore(reader.read_32(entry.number));
        });
    }

    bool read_terminated(Vector<Entry>& list, int32_t limit)
    {
        // The list reader has already taken the element's first text to compare it with the end
        // marker. It hands that text over as first, so the lambda reads just the number; reading a
        // text here would swallow the next element's bytes.
        return read_terminated_list(stream, list, limit, [](ByteReader& reader, Entry& entry, const String& first) {
            entry.name = first;
            ignore(reader.read_32(entry.number));
        });
    }

    MemoryStream stream;
};

}  // namespace

TEST_F(StreamLists, CountedListReadsEachElementInOrder)
{
    put_32(3);
    put_entry("one", 1);
    put_entry("two", 2);
    put_entry("three", 3);
    // A value behind the list shows whether reading stopped exactly after the last element.
    put_32(0x5A5A5A5A);
    rewind();
    Vector<Entry> list;
    EXPECT_TRUE(read_counted(list, 10));
    ASSERT_EQ(list.count(), 3);
    EXPECT_STREQ(list.at(0)->name.c_str(), "one");
    EXPECT_STREQ(list.at(2)->name.c_str(), "three");
    EXPECT_EQ(list.at(1)->number, 2);
    int32_t after = 0;
    EXPECT_TRUE(stream.read_32(after));
    EXPECT_EQ(after, 0x5A5A5A5A);
}

TEST_F(StreamLists, CountedListWithCountZeroReadsNothingMore)
{
    put_32(0);
    put_32(77);
    rewind();
    Vector<Entry> list;
    EXPECT_TRUE(read_counted(list, 10));
    EXPECT_EQ(list.count(), 0);
    // Only the four bytes of the count are used; the 77 stays unread.
    EXPECT_EQ(stream.position(), 4);
}

TEST_F(StreamLists, CountedListAcceptsTheBoundItself)
{
    put_32(2);
    put_entry("a", 1);
    put_entry("b", 2);
    rewind();
    Vector<Entry> list;
    EXPECT_TRUE(read_counted(list, 2));
    EXPECT_EQ(list.count(), 2);
}

TEST_F(StreamLists, CountedListOutsideItsBoundFails)
{
    // With a bound of 2, these are a count below zero, one above the bound and the smallest
    // int32_t.
    const int32_t counts[] = { -1, 3, -2147483647 - 1 };
    for (int32_t count : counts) {
        SCOPED_TRACE(count);
        // Without the reset each count would land behind the earlier ones and the first would be
        // read again.
        stream.reset();
        put_32(count);
        rewind();
        Vector<Entry> list;
        EXPECT_FALSE(read_counted(list, 2));
        EXPECT_EQ(list.count(), 0);
    }
}

TEST_F(StreamLists, TerminatedListEndsAtTheMarker)
{
    put_entry("first", 10);
    put_entry("~~the end~~", 20);
    // The marker must match byte for byte: the lower-case form and this one with a trailing space
    // are ordinary names.
    put_entry("~~THE END~~ ", 30);
    put_text("~~THE END~~");
    put_32(99);
    rewind();
    Vector<Entry> list;
    EXPECT_TRUE(read_terminated(list, 1000));
    ASSERT_EQ(list.count(), 3);
    EXPECT_STREQ(list.at(0)->name.c_str(), "first");
    EXPECT_STREQ(list.at(1)->name.c_str(), "~~the end~~");
    EXPECT_STREQ(list.at(2)->name.c_str(), "~~THE END~~ ");
    EXPECT_EQ(list.at(2)->number, 30);
    // Nothing of the terminating element is read beyond its text.
    int32_t after = 0;
    EXPECT_TRUE(stream.read_32(after));
    EXPECT_EQ(after, 99);
}

TEST_F(StreamLists, TerminatedListWithOnlyTheMarkerIsEmpty)
{
    put_text("~~THE END~~");
    rewind();
    Vector<Entry> list;
    EXPECT_TRUE(read_terminated(list, 1000));
    EXPECT_EQ(list.count(), 0);
}

TEST_F(StreamLists, TerminatedListTakesOneMoreThanItsLimit)
{
    for (int32_t i = 0; i < 4; ++i)
        put_entry("x", i);
    put_text("~~THE END~~");
    rewind();
    Vector<Entry> list;
    // The limit is checked so that four elements pass with a limit of 3. The next test shows that
    // a fifth is refused.
    EXPECT_TRUE(read_terminated(list, 3));
    EXPECT_EQ(list.count(), 4);
}

TEST_F(StreamLists, TerminatedListBeyondItsLimitFails)
{
    for (int32_t i = 0; i < 5; ++i)
        put_entry("x", i);
    put_text("~~THE END~~");
    rewind();
    Vector<Entry> list;
    EXPECT_FALSE(read_terminated(list, 3));
    // The failure leaves the elements read so far in the list, so a caller must not take a filled
    // list for success.
    EXPECT_EQ(list.count(), 4);
}

TEST_F(StreamLists, TerminatedListWithoutMarkerEndsInTheBoundFailure)
{
    put_entry("only", 1);
    rewind();
    Vector<Entry> list;
    // Past the end, reads yield empty texts and zeros. These never match the marker, so they count
    // as elements until the limit stops them: with a limit of 10 the list holds 11, the first real
    // and the rest blank.
    EXPECT_FALSE(read_terminated(list, 10));
    EXPECT_EQ(list.count(), 11);
    EXPECT_STREQ(list.at(0)->name.c_str(), "only");
    EXPECT_TRUE(list.at(1)->name.is_empty());
}
