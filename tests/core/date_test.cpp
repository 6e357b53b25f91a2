// Tests of calendar dates: day numbers, calendars, validity and two-digit years.
#include "core/date.h"

#include <gtest/gtest.h>

// Checks that calendar dates and serial day numbers convert into each other, first against a table
// of fixed dates and then over long runs of consecutive days. Date::set leads from month, day and
// year to day_number and weekday, and set_day_number leads back. Further cases pin down leap
// years, validity, ordering, the century given to short years, and names. The tests share nothing
// but the constant table, so they can run in any order.
struct KnownDate {
    int32_t month, day, year;
    int32_t day_number;
    // Runs from 1 for Sunday to 7 for Saturday. The rows fit (day_number + 2) % 7 + 1: 2451544
    // leaves 4 when divided by 7, and (4 + 2) % 7 + 1 gives 7.
    int32_t weekday;
};

// Day numbers and weekdays from astronomical tables.
static const KnownDate KnownDates[] = {
    {1, 1, 2000, 2451544, 7},
    {10, 15, 1582, 2299160, 6},
    {10, 4, 1582, 2299159, 5},
    {1, 1, 1970, 2440587, 5},
    {12, 25, 1998, 2451172, 6},
    {2, 29, 2000, 2451603, 3},
    {3, 1, 1600, 2305507, 4},
    {12, 31, 2400, 2598006, 1},
    {12, 31, 9999, 5373483, 6},
    {1, 1, 1, 1721423, 7},
};

TEST(Date, DayNumberOfKnownDates) {
    for (const KnownDate& k : KnownDates) {
        Date date;
        date.set(k.month, k.day, k.year);
        EXPECT_EQ(date.day_number, k.day_number) << k.month << "/" << k.day << "/" << k.year;
        EXPECT_EQ(date.weekday, k.weekday) << k.month << "/" << k.day << "/" << k.year;
        EXPECT_FALSE(date.is_invalid());
    }
}

TEST(Date, KnownDayNumbersGiveTheirDates) {
    for (const KnownDate& k : KnownDates) {
        Date date;
        date.set_day_number(k.day_number);
        EXPECT_EQ(date.month, k.month) << k.day_number;
        EXPECT_EQ(date.day, k.day) << k.day_number;
        EXPECT_EQ(date.year, k.year) << k.day_number;
        EXPECT_EQ(date.weekday, k.weekday) << k.day_number;
        EXPECT_EQ(date.day_number, k.day_number);
    }
}

TEST(Date, GregorianReformSkipsTenDays) {
    Date last_julian;
    Date first_gregorian;
    last_julian.set(10, 4, 1582);
    first_gregorian.set(10, 15, 1582);
    EXPECT_EQ(first_gregorian.day_number, last_julian.day_number + 1);
    Date next;
    // Tests the opposite direction: the day after 4 October must come out as the 15th, not the
    // 5th.
    next.set_day_number(last_julian.day_number + 1);
    EXPECT_EQ(next.month, 10);
    EXPECT_EQ(next.day, 15);
    EXPECT_EQ(next.year, 1582);
}

// Every day from 1600 to 2400: the day numbers follow each other without a
// gap, the weekday advances by one, and each number converts back to its date.
TEST(Date, EveryDayFrom1600To2400RoundTrips) {
    Date first;
    first.set(1, 1, 1600);
    // Only the starting values come from Date. From here the test counts by itself, so a wrong
    // number for one day cannot carry over into the value expected for the next.
    int32_t expected = first.day_number;
    int32_t expected_weekday = first.weekday;
    for (int32_t year = 1600; year <= 2400; year++) {
        for (int32_t month = 1; month <= 12; month++) {
            // The bound is itself under test: a month reported one day short would leave expected
            // one behind on the first of the next month. The loops visit 292560 days, from 2305447
            // to 2598006.
            for (int32_t day = 1; day <= Date::days_in_month(month, year); day++) {
                Date date;
                date.set(month, day, year);
                ASSERT_EQ(date.day_number, expected) << month << "/" << day << "/" << year;
                ASSERT_EQ(date.weekday, expected_weekday) << month << "/" << day << "/" << year;
                Date back;
                back.set_day_number(date.day_number);
                ASSERT_EQ(back.month, month) << date.day_number;
                ASSERT_EQ(back.day, day) << date.day_number;
                ASSERT_EQ(back.year, year) << date.day_number;
                expected++;
                expected_weekday = expected_weekday % 7 + 1;
            }
        }
    }
}

// From 1 March of year 1 through year 6000, in both calendars: every day
// number names a valid date that converts back to the same number.
TEST(Date, DayNumbersRoundTripAcrossBothCalendars) {
    Date start;
    start.set(3, 1, 1);
    Date end;
    end.set(12, 31, 6000);
    for (int32_t n = start.day_number; n <= end.day_number; n++) {
        Date date;
        date.set_day_number(n);
        ASSERT_FALSE(date.is_invalid()) << n;
        // Recomputes the number from the three fields, because date.day_number would only hand
        // back the n just stored.
        ASSERT_EQ(day_number_of(date.month, date.day, date.year), n)
            << date.month << "/" << date.day << "/" << date.year;
    }
}

TEST(Date, DayNumberZeroIsTheClearedDate) {
    Date date;
    // Starts from a real date, so the zeros below show that set_day_number(0) resets the fields
    // rather than leaving them untouched.
    date.set(12, 25, 1998);
    date.set_day_number(0);
    EXPECT_EQ(date.day_number, 0);
    EXPECT_EQ(date.month, 0);
    EXPECT_EQ(date.day, 0);
    EXPECT_EQ(date.year, 0);
    EXPECT_EQ(date.weekday, 0);
    EXPECT_TRUE(date.is_invalid());
    EXPECT_TRUE(Date().is_invalid());
}

TEST(Date, IsLeapUsesTheJulianRuleBefore1582) {
    struct Case {
        int32_t year;
        bool leap;
    };
    // 1300 and 1500 are leap years because divisibility by 4 is enough there. 1700, 1900 and 2100
    // are not, being centuries that 400 does not divide, while 1600 and 2000 are.
    const Case cases[] = {
        {1900, false}, {2000, true}, {1500, true},  {1300, true},  {1582, false}, {1600, true},
        {1700, false}, {1996, true}, {1999, false}, {2100, false}, {4, true},     {1581, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date::is_leap(c.year), c.leap) << c.year;
}

TEST(Date, DaysInMonth) {
    struct Case {
        int32_t month, year, days;
    };
    const Case cases[] = {
        {1, 1998, 31}, {2, 1998, 28}, {2, 2000, 29}, {2, 1900, 28}, {2, 1500, 29}, {4, 1998, 30},
        {6, 1998, 30}, {9, 1998, 30}, {11, 1998, 30}, {12, 1998, 31}, {0, 1998, 0}, {13, 1998, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date::days_in_month(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(Date, IsInvalid) {
    struct Case {
        int32_t month, day, year;
        bool invalid;
    };
    const Case cases[] = {
        {2, 29, 2000, false}, {2, 29, 1500, false}, {12, 31, 1998, false}, {2, 29, 1900, true},
        {2, 30, 2000, true},  {4, 31, 1998, true},  {13, 1, 1998, true},   {0, 1, 1998, true},
        {1, 0, 1998, true},   {1, 32, 1998, true},  {-1, 5, 1998, true},
    };
    for (const Case& c : cases) {
        Date date;
        date.set(c.month, c.day, c.year);
        EXPECT_EQ(date.is_invalid(), c.invalid) << c.month << "/" << c.day << "/" << c.year;
    }
}

TEST(Date, CompareOrdersInvalidDatesFirst) {
    Date invalid;
    Date other_invalid;
    // Two invalid dates compare as equal although one is cleared and the other holds 13/45/1998,
    // so a result of 0 does not mean that the fields match.
    other_invalid.set(13, 45, 1998);
    Date early;
    early.set(12, 24, 1998);
    Date late;
    late.set(12, 25, 1998);
    Date late_again;
    late_again.set(12, 25, 1998);
    EXPECT_EQ(Date::compare(invalid, other_invalid), 0);
    EXPECT_EQ(Date::compare(invalid, early), -1);
    EXPECT_EQ(Date::compare(early, invalid), 1);
    EXPECT_EQ(Date::compare(early, late), -1);
    EXPECT_EQ(Date::compare(late, early), 1);
    EXPECT_EQ(Date::compare(late, late_again), 0);
}

TEST(Date, YearNearPicksTheNearestCentury) {
    struct Case {
        int32_t year, current, want;
    };
    // Years from 0 to 100 move to the century that brings them closest to current, and a tie goes
    // to the later one. Near 1998, 49 gives 1949, which is 49 years away while 2049 is 51; 48 lies
    // 50 years from both 1948 and 2048 and gives 2048. 100 is still moved, but 101 stays as it is.
    const Case cases[] = {
        {5, 1998, 2005},    {49, 1998, 1949},   {48, 1998, 2048}, {99, 1998, 1999},
        {0, 1998, 2000},    {100, 1998, 2000},  {101, 1998, 101}, {1998, 1998, 1998},
        {74, 2024, 2074},   {75, 2024, 1975},   {50, 2000, 2050}, {0, 2050, 2100},
        {50, 2050, 2050},   {51, 2000, 1951},
    };
    for (const Case& c : cases)
        EXPECT_EQ(year_near(c.year, c.current), c.want) << c.year << " near " << c.current;
}

TEST(Date, SetWithCenturyMovesTwoDigitYears) {
    Date date;
    date.set_with_century(1, 2, 5, 1998);
    EXPECT_EQ(date.year, 2005);
    Date same;
    same.set(1, 2, 2005);
    // The day number must follow from the moved year 2005, not from the 5 passed in.
    EXPECT_EQ(date.day_number, same.day_number);
    date.set_with_century(1, 2, 1850, 1998);
    EXPECT_EQ(date.year, 1850);
}

TEST(Date, TodayIsAValidDateOfTheCurrentYear) {
    Date today = Date::today();
    EXPECT_FALSE(today.is_invalid());
    EXPECT_GE(today.year, 2024);
    Date plain;
    plain.set_with_century(6, 15, 30);
    EXPECT_EQ(plain.year, year_near(30, current_year()));
}

TEST(Date, NamesOfMonthsAndWeekdays) {
    EXPECT_STREQ(month_name(1), "January");
    EXPECT_STREQ(month_name(12), "December");
    // Numbers out of range give an empty string, not a null pointer; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(month_name(0), "");
    EXPECT_STREQ(month_name(13), "");
    EXPECT_STREQ(weekday_name(1), "Sunday");
    EXPECT_STREQ(weekday_name(7), "Saturday");
    EXPECT_STREQ(weekday_name(0), "");
    EXPECT_STREQ(weekday_name(8), "");
}
