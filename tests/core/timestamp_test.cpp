// Tests of timestamps: setting with two-digit years, comparing, the clock.
#include "core/timestamp.h"

#include <gtest/gtest.h>

// Checks how a Timestamp is filled, ordered and read from the clock. stamp_of builds fixed stamps
// through set with 2024 as the reference year, and the comparison table hands them to compare. Its
// callers write years in full, so the two-digit rule is tested apart, by direct calls of set.
static Timestamp stamp_of(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                          int32_t second) {
    Timestamp stamp;
    stamp.set(year, month, day, hour, minute, second, 2024);
    return stamp;
}

TEST(Timestamp, SetAppliesTheTwoDigitYearRule) {
    Timestamp stamp;
    // 98 becomes 1998, 26 years before the reference year, and not 2098, 74 years after it.
    // Further down, 30 against 1998 becomes 2030, again the nearer century, while 1850 is kept as
    // given.
    stamp.set(98, 12, 25, 15, 7, 9, 2024);
    EXPECT_EQ(stamp.date.year, 1998);
    EXPECT_EQ(stamp.date.month, 12);
    EXPECT_EQ(stamp.date.day, 25);
    EXPECT_EQ(stamp.date.day_number, 2451172);
    EXPECT_EQ(stamp.date.weekday, 6);
    EXPECT_EQ(stamp.time.hour, 15);
    EXPECT_EQ(stamp.time.minute, 7);
    EXPECT_EQ(stamp.time.second, 9);
    stamp.set(30, 1, 1, 0, 0, 0, 1998);
    EXPECT_EQ(stamp.date.year, 2030);
    stamp.set(1850, 1, 1, 0, 0, 0, 1998);
    EXPECT_EQ(stamp.date.year, 1850);
}

TEST(Timestamp, CompareWithAndWithoutTime) {
    struct Case {
        Timestamp a, b;
        bool with_time;
        int want;
    };
    // Only the time is set, so the date stays invalid. Such a stamp sorts before a dated one
    // although 10:00 is later than 9:00, and after a wholly empty one when the time counts.
    Timestamp no_date;
    no_date.time.set(10, 0, 0);
    const Case cases[] = {
        {stamp_of(1998, 12, 25, 15, 0, 0), stamp_of(1998, 12, 26, 1, 0, 0), true, -1},
        {stamp_of(1998, 12, 26, 1, 0, 0), stamp_of(1998, 12, 25, 15, 0, 0), true, 1},
        {stamp_of(1998, 12, 25, 15, 0, 0), stamp_of(1998, 12, 25, 16, 0, 0), true, -1},
        {stamp_of(1998, 12, 25, 15, 0, 0), stamp_of(1998, 12, 25, 16, 0, 0), false, 0},
        {stamp_of(1998, 12, 25, 15, 0, 9), stamp_of(1998, 12, 25, 15, 0, 9), true, 0},
        {no_date, stamp_of(1998, 12, 25, 9, 0, 0), true, -1},
        {no_date, Timestamp(), true, 1},
        {no_date, Timestamp(), false, 0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(Timestamp::compare(cases[i].a, cases[i].b, cases[i].with_time), cases[i].want)
            << "case " << i;
}

TEST(Timestamp, NowIsAValidDateAndTime) {
    Timestamp now = Timestamp::now();
    EXPECT_FALSE(now.date.is_invalid());
    EXPECT_FALSE(now.time.is_invalid());
    EXPECT_GE(now.date.year, 2024);
}
