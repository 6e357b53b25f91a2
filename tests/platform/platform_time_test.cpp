// Tests of the platform clock under Wine: date-time records to and from the platform's structures, ticks.
#include "platform/platform_time.h"

#include "tests/support/date_time_records.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

namespace {

// The file-time and structure tests all walk this table, so every record here must be a real
// calendar date; to_file_time refuses the others. 29 February 2000 covers the leap day of a
// century year.
const DateTime Samples[] = {
    make_date_time(1998, 12, 25, 15, 7, 9),
    make_date_time(1980, 1, 1, 0, 0, 0),
    make_date_time(2000, 2, 29, 23, 59, 59),
    make_date_time(2037, 6, 15, 12, 30, 1),
};

}  // namespace

TEST(PlatformTime, PlatformStructureRoundTrip)
{
    for (const DateTime& sample : Samples) {
        SYSTEMTIME parts;
        // Fills the structure with ones first, so a field that to_platform_time leaves unwritten
        // shows up as 0xFFFF instead of passing by chance as zero.
        memset(&parts, 0xFF, sizeof parts);
        ASSERT_TRUE(to_platform_time(sample, &parts));
        EXPECT_EQ(parts.wYear, sample.year);
        EXPECT_EQ(parts.wMonth, sample.month);
        EXPECT_EQ(parts.wDay, sample.day);
        EXPECT_EQ(parts.wHour, sample.hour);
        EXPECT_EQ(parts.wMinute, sample.minute);
        EXPECT_EQ(parts.wSecond, sample.second);
        EXPECT_EQ(parts.wMilliseconds, 0);
        // The weekday is stored as 0 and not worked out: 25 December 1998 was a Friday, which
        // would be 5.
        EXPECT_EQ(parts.wDayOfWeek, 0);
        EXPECT_EQ(DateTime::compare(from_platform_time(&parts), sample), 0);
    }
}

TEST(PlatformTime, NullStructures)
{
    // A null target gives false and a null source gives a record that is not set.
    EXPECT_FALSE(to_platform_time(Samples[0], nullptr));
    EXPECT_FALSE(from_platform_time(nullptr).is_set());
    EXPECT_FALSE(to_file_time(Samples[0], nullptr));
    EXPECT_FALSE(from_file_time(nullptr).is_set());
}

TEST(PlatformTime, FromPlatformTimeDropsMillisecondsAndWeekday)
{
    SYSTEMTIME parts = {};
    parts.wYear = 2001;
    parts.wMonth = 9;
    parts.wDayOfWeek = 2;
    parts.wDay = 11;
    parts.wHour = 8;
    parts.wMinute = 46;
    parts.wSecond = 40;
    // The highest millisecond count must not round the time up: second 40 stays 40 and does not
    // become 41.
    parts.wMilliseconds = 999;
    EXPECT_EQ(DateTime::compare(from_platform_time(&parts), make_date_time(2001, 9, 11, 8, 46, 40)), 0);
}

TEST(PlatformTime, FileTimeIsTheRecordWithoutZoneConversion)
{
    for (const DateTime& sample : Samples) {
        FILETIME file_time;
        ASSERT_TRUE(to_file_time(sample, &file_time));
        SYSTEMTIME back;
        // FileTimeToSystemTime applies no time zone, so the fields match the sample only if
        // to_file_time applied none either.
        ASSERT_TRUE(FileTimeToSystemTime(&file_time, &back));
        EXPECT_EQ(DateTime::compare(from_platform_time(&back), sample), 0);
    }
}

TEST(PlatformTime, FileTimeRoundTripThroughUniversalTime)
{
    // to_file_time keeps local time; the platform's file times are UTC, as
    // File::set_time stores them, and from_file_time converts back to local.
    for (const DateTime& sample : Samples) {
        FILETIME local;
        FILETIME universal;
        ASSERT_TRUE(to_file_time(sample, &local));
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &universal));
        EXPECT_EQ(DateTime::compare(from_file_time(&universal), sample), 0) << sample.year;
    }
}

TEST(PlatformTime, InvalidRecordsHaveNoFileTime)
{
    const DateTime invalid[] = {
        make_date_time(1998, 13, 1, 0, 0, 0),
        make_date_time(1998, 0, 1, 0, 0, 0),
        make_date_time(1998, 2, 30, 0, 0, 0),
        make_date_time(1998, 1, 1, 24, 0, 0),
    };
    for (const DateTime& record : invalid) {
        // The bit pattern shows that a refused record leaves the target as it was, so a caller
        // keeps its earlier file time.
        FILETIME target = { 0x12345678, 0x9ABCDEF0 };
        EXPECT_FALSE(to_file_time(record, &target)) << record.month << "/" << record.day;
        EXPECT_EQ(target.dwLowDateTime, 0x12345678u);
        EXPECT_EQ(target.dwHighDateTime, 0x9ABCDEF0u);
    }
}

TEST(PlatformTime, ElapsedSinceUsesTheTickCount)
{
    uint32_t start = tick_count();
    EXPECT_LT(elapsed_since(start), 60000u);
    // A start that lies ahead of now counts as the distance back to it.
    uint32_t ahead = elapsed_since(tick_count() + 5000);
    // A plain unsigned subtraction would give about 4294962296 here. The distance is 5000 less the
    // time between the two tick readings, and the lower bound leaves a second for a slow machine.
    EXPECT_LE(ahead, 5000u);
    EXPECT_GT(ahead, 4000u);
}

TEST(PlatformTime, SleepLetsTheTickCountAdvance)
{
    uint32_t start = tick_count();
    // Thirty milliseconds is longer than the usual 10 to 16 ms step of the tick count, so at least
    // one step falls within the sleep.
    sleep(30);
    EXPECT_GT(elapsed_since(start), 0u);
}
