// Tests of the engine's clock under Wine: the foundation library's dates and times follow the system's local time.
#include "core/local_clock.h"

#include "core/date.h"
#include "core/string.h"
#include "core/timestamp.h"
#include "platform/platform_time.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <time.h>

namespace {

// Gives the C library of the test process a time zone 7 hours 30 minutes
// away from the system's, through the TZ variable that it prefers to the
// system's zone, and puts the variable back as it was. A clock read through
// the C library would then be that far from the system's local time.
class DistantLibraryZone {
public:
    DistantLibraryZone()
    {
        const char* before = getenv("TZ");
        before_ = String("TZ=") + (before ? before : "");
        TIME_ZONE_INFORMATION zone;
        DWORD kind = GetTimeZoneInformation(&zone);
        // UTC = local time + bias, and TZ's offset has the same sign.
        int32_t bias = (int32_t)zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? (int32_t)zone.DaylightBias : 0);
        int32_t offset = bias + 450 <= 720 ? bias + 450 : bias - 450;
        int32_t size = offset < 0 ? -offset : offset;
        String setting = String::formatted("TZ=QPK%c%02d:%02d", offset < 0 ? '-' : '+', (int)(size / 60),
                                           (int)(size % 60));
        _putenv(setting.c_str());
        _tzset();
    }
    ~DistantLibraryZone()
    {
        _putenv(before_.c_str());
        _tzset();
    }

private:
    String before_;
};

// The minutes since 1 January 1601 of a record, so that two readings can be
// told apart by their distance.
int64_t minutes_of(const DateTime& t)
{
    SYSTEMTIME parts;
    FILETIME file_time;
    EXPECT_TRUE(to_platform_time(t, &parts));
    EXPECT_TRUE(SystemTimeToFileTime(&parts, &file_time));
    return (int64_t)(((uint64_t)file_time.dwHighDateTime << 32 | file_time.dwLowDateTime) / 600000000u);
}

DateTime system_local_time()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return from_platform_time(&now);
}

DateTime record_of(const Timestamp& stamp)
{
    DateTime t;
    t.year = stamp.date.year;
    t.month = stamp.date.month;
    t.day = stamp.date.day;
    t.hour = stamp.time.hour;
    t.minute = stamp.time.minute;
    t.second = stamp.time.second;
    return t;
}

// True when the record lies from first to last, seconds included.
bool within(const DateTime& t, const DateTime& first, const DateTime& last)
{
    return DateTime::compare(first, t) <= 0 && DateTime::compare(t, last) <= 0;
}

}  // namespace

// The C library is made to disagree with the system by hours; the clock,
// the current date and time and the current year must still be the
// system's own local time, read just before and after them.
TEST(LocalClock, FollowsTheSystemsZoneNotTheLibrarys)
{
    DistantLibraryZone zone;
    time_t seconds = time(nullptr);
    const struct tm* library = localtime(&seconds);
    ASSERT_NE(library, nullptr);
    DateTime library_time;
    library_time.year = library->tm_year + 1900;
    library_time.month = library->tm_mon + 1;
    library_time.day = library->tm_mday;
    library_time.hour = library->tm_hour;
    library_time.minute = library->tm_min;
    DateTime first = system_local_time();
    // Without this distance the test could not tell the two clocks apart.
    int64_t distance = minutes_of(library_time) - minutes_of(first);
    ASSERT_GE(distance < 0 ? -distance : distance, 60) << "the C library ignores TZ";

    DateTime clock = local_clock_now();
    Timestamp now = Timestamp::now();
    Date today = Date::today();
    int32_t year = current_year();
    DateTime last = system_local_time();

    EXPECT_TRUE(within(clock, first, last)) << clock.year << "-" << clock.month << "-" << clock.day << " "
                                            << clock.hour << ":" << clock.minute;
    EXPECT_TRUE(within(record_of(now), first, last)) << now.time.hour << ":" << now.time.minute;
    DateTime day = { today.year, today.month, today.day, 0, 0, 0 };
    DateTime first_day = { first.year, first.month, first.day, 0, 0, 0 };
    DateTime last_day = { last.year, last.month, last.day, 0, 0, 0 };
    EXPECT_TRUE(within(day, first_day, last_day)) << today.year << "-" << today.month << "-" << today.day;
    EXPECT_TRUE(year == first.year || year == last.year) << year;
}
