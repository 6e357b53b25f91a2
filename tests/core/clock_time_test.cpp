// Tests of times of day and of the distance between millisecond ticks.
#include "core/clock_time.h"

#include <gtest/gtest.h>

static Time time_of(int32_t hour, int32_t minute, int32_t second) {
    Time time;
    time.set(hour, minute, second);
    return time;
}

TEST(Time, NewTimeIsTheInvalidTime) {
    Time time;
    EXPECT_EQ(time.hour, -1);
    EXPECT_EQ(time.minute, -1);
    EXPECT_EQ(time.second, -1);
    EXPECT_TRUE(time.is_invalid());
    time.set(10, 20, 30);
    time.clear();
    EXPECT_EQ(time.hour, -1);
    EXPECT_TRUE(time.is_invalid());
}

TEST(Time, SetStoresAndIsInvalidChecksTheRanges) {
    struct Case {
        int32_t hour, minute, second;
        bool invalid;
    };
    const Case cases[] = {
        {0, 0, 0, false},  {23, 59, 59, false}, {12, 30, 0, false}, {24, 0, 0, true},
        {-1, 0, 0, true},  {0, 60, 0, true},    {0, -1, 0, true},   {0, 0, 60, true},
        {0, 0, -1, true},
    };
    for (const Case& c : cases) {
        Time time = time_of(c.hour, c.minute, c.second);
        EXPECT_EQ(time.hour, c.hour);
        EXPECT_EQ(time.minute, c.minute);
        EXPECT_EQ(time.second, c.second);
        EXPECT_EQ(time.is_invalid(), c.invalid) << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST(Time, TwelveHourClock) {
    struct Case {
        int32_t hour, hour12;
        bool am;
    };
    const Case cases[] = {
        {0, 12, true},  {1, 1, true},  {11, 11, true}, {12, 12, false},
        {13, 1, false}, {15, 3, false}, {23, 11, false},
    };
    for (const Case& c : cases) {
        Time time = time_of(c.hour, 0, 0);
        EXPECT_EQ(time.hour12(), c.hour12) << c.hour;
        EXPECT_EQ(time.is_am(), c.am) << c.hour;
    }
}

TEST(Time, CompareOrdersInvalidTimesFirst) {
    struct Case {
        Time a, b;
        int want;
    };
    const Case cases[] = {
        {Time(), time_of(25, 0, 0), 0},
        {Time(), time_of(0, 0, 0), -1},
        {time_of(0, 0, 0), Time(), 1},
        {time_of(10, 0, 0), time_of(9, 59, 59), 1},
        {time_of(10, 5, 0), time_of(10, 6, 0), -1},
        {time_of(10, 5, 7), time_of(10, 5, 3), 1},
        {time_of(10, 5, 7), time_of(10, 5, 7), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Time::compare(c.a, c.b), c.want)
            << c.a.hour << ":" << c.a.minute << ":" << c.a.second << " vs " << c.b.hour << ":"
            << c.b.minute << ":" << c.b.second;
}

TEST(ElapsedBetween, WrapsAndTakesTheShorterWay) {
    struct Case {
        uint32_t start, now, want;
    };
    const Case cases[] = {
        {100, 250, 150},
        {5, 5, 0},
        {0xFFFFFF00u, 0x100, 0x200},
        {250, 100, 150},
        {0, 0x7FFFFFFFu, 0x7FFFFFFFu},
        {0, 0x80000000u, 0x80000000u},
        {0x100, 0xFFFFFF00u, 0x200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elapsed_between(c.start, c.now), c.want) << c.start << " to " << c.now;
}
