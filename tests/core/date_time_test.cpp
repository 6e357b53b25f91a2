// Tests of the 24-byte date-time record: layout, comparison, conversion.
#include "core/date_time.h"

#include "tests/support/date_time_records.h"

#include <gtest/gtest.h>

#include <string.h>

// Checks a date-time record made of six 32-bit fields, from its raw memory layout to its
// conversion into a Timestamp. The layout test copies plain words over the record, so reordering
// or widening a field breaks it. The other tests build records field by field and check the set
// and cleared states, the ordering, and the date and time parts that to_timestamp yields.
TEST(DateTime, FieldsLieInStreamOrder) {
    const int32_t words[6] = {1998, 12, 25, 15, 7, 9};
    DateTime value;
    memcpy(&value, words, sizeof words);
    EXPECT_EQ(value.year, 1998);
    EXPECT_EQ(value.month, 12);
    EXPECT_EQ(value.day, 25);
    EXPECT_EQ(value.hour, 15);
    EXPECT_EQ(value.minute, 7);
    EXPECT_EQ(value.second, 9);
}

TEST(DateTime, NewRecordHasNoDate) {
    DateTime value;
    EXPECT_EQ(value.month, 0);
    EXPECT_FALSE(value.is_set());
    value = make_date_time(1998, 12, 25, 15, 7, 9);
    EXPECT_TRUE(value.is_set());
    value.clear();
    EXPECT_FALSE(value.is_set());
    EXPECT_EQ(value.year, 0);
    EXPECT_EQ(value.second, 0);
}

TEST(DateTime, CompareGivesTheSecondsDifferenceLast) {
    struct Case {
        DateTime a, b;
        int want;
    };
    const DateTime base = make_date_time(1998, 12, 25, 15, 7, 9);
    // The first differing field from the year down to the minute decides with -1 or 1, and only
    // then do the seconds count, as a difference: 9 against 12 gives -3. Against 15:06:59 the
    // result is 1, not 9 - 59, because the minute has already decided. Callers should test the
    // sign.
    const Case cases[] = {
        {base, make_date_time(1998, 12, 25, 15, 7, 12), -3},
        {make_date_time(1998, 12, 25, 15, 7, 12), base, 3},
        {base, base, 0},
        {base, make_date_time(2010, 1, 1, 0, 0, 0), -1},
        {base, make_date_time(1990, 12, 25, 15, 7, 9), 1},
        {base, make_date_time(1998, 11, 30, 23, 59, 59), 1},
        {base, make_date_time(1998, 12, 31, 0, 0, 0), -1},
        {base, make_date_time(1998, 12, 25, 20, 7, 9), -1},
        {base, make_date_time(1998, 12, 25, 15, 6, 59), 1},
        {make_date_time(1998, 12, 25, 15, 7, 0), make_date_time(1998, 12, 25, 15, 7, 59), -59},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(DateTime::compare(cases[i].a, cases[i].b), cases[i].want) << "case " << i;
}

TEST(DateTime, ToTimestampKeepsTheFields) {
    Timestamp stamp = make_date_time(1998, 12, 25, 15, 7, 9).to_timestamp();
    EXPECT_EQ(stamp.date.year, 1998);
    EXPECT_EQ(stamp.date.month, 12);
    EXPECT_EQ(stamp.date.day, 25);
    EXPECT_EQ(stamp.date.day_number, 2451172);
    EXPECT_EQ(stamp.date.weekday, 6);
    EXPECT_EQ(stamp.time.hour, 15);
    EXPECT_EQ(stamp.time.minute, 7);
    EXPECT_EQ(stamp.time.second, 9);
    // Year 5 stays 5; the conversion does not guess a century.
    EXPECT_EQ(make_date_time(5, 1, 2, 0, 0, 0).to_timestamp().date.year, 5);
}

TEST(DateTime, RecordWithoutDateGivesTheClearedDate) {
    Timestamp stamp = DateTime().to_timestamp();
    EXPECT_EQ(stamp.date.day_number, 0);
    EXPECT_TRUE(stamp.date.is_invalid());
    // The time part stays valid without a date, so callers must check the date separately.
    EXPECT_FALSE(stamp.time.is_invalid());
}
