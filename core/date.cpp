// Calendar dates: Julian day numbers, the Julian and Gregorian calendars, two-digit years.
#include "core/date.h"

#include "core/local_clock.h"

static const char* const MonthNames[13] = {
    "",        "January",  "February", "March",  "April",    "May",     "June",
    "July",    "August",   "September", "October", "November", "December"};

static const char* const WeekdayNames[8] = {
    "", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

static const int32_t DaysPerMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The Julian Day Number of 15 October 1582, the first Gregorian day.
static const int32_t FirstGregorianDay = 2299161;

const char* month_name(int32_t month) {
    return month >= 1 && month <= 12 ? MonthNames[month] : "";
}

const char* weekday_name(int32_t weekday) {
    return weekday >= 1 && weekday <= 7 ? WeekdayNames[weekday] : "";
}

// The published Julian Day algorithm. The casts truncate toward zero, as
// the algorithm requires; 64 bits keep the date key that finds the
// Gregorian dates (year * 10,000 + month * 100 + day) from overflowing for
// far years.
int32_t day_number_of(int32_t m, int32_t d, int32_t y) {
    int64_t year = y;
    int64_t month = m;
    if (year < 0)
        year += 1;
    if (month <= 2) {
        year -= 1;
        month += 12;
    }
    int64_t gregorian = 0;
    if (year * 10000 + month * 100 + d >= 15821015) {
        int64_t century = year / 100;
        gregorian = 2 - century + century / 4;
    }
    return (int32_t)((int64_t)(365.25 * (double)year) + (int64_t)(30.6001 * (double)(month + 1)) + d +
                     1720994 + gregorian);
}

int32_t weekday_of(int32_t day_number) {
    int64_t rest = ((int64_t)day_number + 2) % 7;
    if (rest < 0)
        rest += 7;
    return (int32_t)rest + 1;
}

void Date::set(int32_t m, int32_t d, int32_t y) {
    month = m;
    day = d;
    year = y;
    day_number = day_number_of(m, d, y);
    weekday = weekday_of(day_number);
}

void Date::set_with_century(int32_t m, int32_t d, int32_t y) {
    set_with_century(m, d, y, current_year());
}

void Date::set_with_century(int32_t m, int32_t d, int32_t y, int32_t current) {
    set(m, d, year_near(y, current));
}

// The inverse of day_number_of, in the same published form.
void Date::set_day_number(int32_t n) {
    if (n == 0) {
        clear();
        return;
    }
    int64_t julian = (int64_t)n + 1;
    int64_t a = julian;
    if (julian >= FirstGregorianDay) {
        int64_t alpha = (int64_t)(((double)julian - 1867216.25) / 36524.25);
        a = julian + 1 + alpha - alpha / 4;
    }
    int64_t b = a + 1524;
    int64_t c = (int64_t)(((double)b - 122.1) / 365.25);
    int64_t d = (int64_t)(365.25 * (double)c);
    int64_t e = (int64_t)((double)(b - d) / 30.6001);
    day_number = n;
    day = (int32_t)(b - d - (int64_t)(30.6001 * (double)e));
    month = (int32_t)(e <= 13 ? e - 1 : e - 13);
    int64_t y = month >= 3 ? c - 4716 : c - 4715;
    // The formula counts 1 BC as year 0; the date fields have no year 0.
    year = (int32_t)(y <= 0 ? y - 1 : y);
    weekday = weekday_of(n);
}

void Date::clear() {
    day_number = 0;
    month = 0;
    day = 0;
    year = 0;
    weekday = 0;
}

bool Date::is_invalid() const {
    if (month < 1 || month > 12 || weekday < 1 || weekday > 7)
        return true;
    return day < 1 || day > days_in_month(month, year);
}

Date Date::today() {
    Date date;
    DateTime clock = local_clock_now();
    if (clock.is_set())
        date.set(clock.month, clock.day, clock.year);
    return date;
}

bool Date::is_leap(int32_t y) {
    if (y < 1582)
        return y % 4 == 0;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int32_t Date::days_in_month(int32_t m, int32_t y) {
    if (m < 1 || m > 12)
        return 0;
    if (m == 2 && is_leap(y))
        return 29;
    return DaysPerMonth[m];
}

int Date::compare(const Date& a, const Date& b) {
    bool a_invalid = a.is_invalid();
    bool b_invalid = b.is_invalid();
    if (a_invalid || b_invalid)
        return a_invalid == b_invalid ? 0 : (a_invalid ? -1 : 1);
    if (a.day_number == b.day_number)
        return 0;
    return a.day_number < b.day_number ? -1 : 1;
}

static int64_t distance_between(int64_t a, int64_t b) {
    return a > b ? a - b : b - a;
}

// The candidates lie a century apart around the current year; comparing
// with <= lets the later candidate win every tie.
int32_t year_near(int32_t y, int32_t current) {
    if (y > 100)
        return y;
    int64_t century = (int64_t)current - current % 100;
    int64_t best = y + century - 100;
    for (int64_t candidate = y + century; candidate <= y + century + 100; candidate += 100) {
        if (distance_between(candidate, current) <= distance_between(best, current))
            best = candidate;
    }
    return (int32_t)best;
}

int32_t current_year() {
    DateTime clock = local_clock_now();
    return clock.is_set() ? clock.year : 1970;
}
