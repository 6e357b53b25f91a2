// Date and time texts: small format strings for writing, and lenient reading.
#include "core/date_format.h"

#include "core/number_format.h"

#include <string.h>

// Appends at most count bytes of a C text.
static void append_prefix(String& out, const char* text, size_t count) {
    size_t length = strlen(text);
    out.append(text, (int32_t)(length < count ? length : count));
}

static void append_number(String& out, int32_t value, bool two_digits) {
    out.append_format(two_digits ? "%02d" : "%d", (int)value);
}

static void append_day(String& out, int32_t day, bool in_words) {
    char buffer[OrdinalWordsSize];
    if (in_words)
        ordinal_words(day, buffer, sizeof buffer);
    else
        ordinal_suffix(day, buffer, sizeof buffer);
    out.append(buffer);
}

static void append_year(String& out, int32_t year, bool full) {
    if (full) {
        out.append_format("%04d", (int)year);
        return;
    }
    out.append_format("%02d", (int)(year % 100));
}

static void append_year_words(String& out, int32_t year, bool full) {
    if (full) {
        out.append(spell_number(year, SpellYear));
        return;
    }
    if (year % 100 < 10)
        out.append("Oh ");
    out.append(spell_number(year % 100, SpellPlain));
}

// Replaces the date letter at format, doubled or single. Returns the number
// of format bytes used, or 0 when the byte is no date letter.
static int append_date_field(String& out, const Date& date, const char* format) {
    bool twice = format[1] == format[0];
    switch (format[0]) {
    case 'd': append_number(out, date.day, twice); break;
    case 'D': append_day(out, date.day, twice); break;
    case 'm': append_number(out, date.month, twice); break;
    case 'M': append_prefix(out, month_name(date.month), twice ? All : 3); break;
    case 'w': append_number(out, date.weekday, twice); break;
    case 'W': append_prefix(out, weekday_name(date.weekday), twice ? All : 3); break;
    case 'y': append_year(out, date.year, twice); break;
    case 'Y': append_year_words(out, date.year, twice); break;
    default: return 0;
    }
    return twice ? 2 : 1;
}

// The same for the time letters; "ap" and "AP" are used only as pairs.
static int append_time_field(String& out, const Time& time, const char* format) {
    bool twice = format[1] == format[0];
    switch (format[0]) {
    case 'h': append_number(out, time.hour12(), twice); break;
    case 'H': append_number(out, time.hour, twice); break;
    case 'i': append_number(out, time.minute, twice); break;
    case 's': append_number(out, time.second, twice); break;
    case 'a':
        if (format[1] != 'p')
            return 0;
        out.append(time.is_am() ? "a" : "p");
        return 2;
    case 'A':
        if (format[1] != 'P')
            return 0;
        out.append(time.is_am() ? "a.m." : "p.m.");
        return 2;
    default: return 0;
    }
    return twice ? 2 : 1;
}

// Formats the date, and the time when one is given.
static String format_fields(const Date& date, const Time* time, const char* format) {
    String out;
    const char* p = format;
    while (*p != 0) {
        int used = append_date_field(out, date, p);
        if (used == 0 && time != nullptr)
            used = append_time_field(out, *time, p);
        if (used == 0) {
            out.append(*p);
            used = 1;
        }
        p += used;
    }
    return out;
}

String format_date(const Date& date, const char* format) {
    if (format == nullptr || *format == 0)
        format = DefaultDateFormat;
    return format_fields(date, nullptr, format);
}

String format_timestamp(const Timestamp& stamp, const char* format) {
    if (format == nullptr || *format == 0)
        format = DefaultTimestampFormat;
    return format_fields(stamp.date, &stamp.time, format);
}

String now_text(const char* format) {
    return format_timestamp(Timestamp::now(), format);
}

static bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

static bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

static bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

static const char* skip_spaces(const char* p) {
    while (is_space(*p))
        p++;
    return p;
}

// A number of a date or time field: an optional sign and decimal digits,
// reduced to 32 bits.
static int32_t read_number(const char*& p) {
    return (int32_t)(uint32_t)(uint64_t)read_decimal(p);
}

// True when text starts with the first length bytes of name, ignoring case.
// The comparison stops at a NUL of the text, so it never reads past it.
static bool starts_with_name(const char* text, const char* name, size_t length) {
    for (size_t i = 0; i < length; i++) {
        if (text[i] == 0 || compare_bytes_ignore_case(text + i, name + i, 1) != 0)
            return false;
    }
    return true;
}

// Matches a full name or its first three letters at p and advances p past
// it. Returns the name's number (1 for the first), or 0 when none matches.
static int32_t read_name(const char*& p, const char* (*name_of)(int32_t), int32_t count) {
    for (int32_t i = 1; i <= count; i++) {
        const char* name = name_of(i);
        size_t length = strlen(name);
        if (starts_with_name(p, name, length)) {
            p += length;
            return i;
        }
    }
    for (int32_t i = 1; i <= count; i++) {
        if (starts_with_name(p, name_of(i), 3)) {
            p += 3;
            return i;
        }
    }
    return 0;
}

// The fields of a date as read, before the two-digit-year rule.
struct DateFields {
    int32_t month = 0;
    int32_t day = 0;
    int32_t year = 0;
};

// "December 25th, 1998" or "March 1998": the month name comes first. The
// day's ordinal suffix is skipped; "nd" is accepted along with "st", "rd"
// and "th", so that "December 22nd, 1998" is read as written.
static bool read_month_first(const char*& p, DateFields& fields) {
    fields.month = read_name(p, month_name, 12);
    if (fields.month == 0)
        return false;
    p = skip_spaces(p);
    fields.day = read_number(p);
    if (fields.day == 0)
        return false;
    static const char* const Suffixes[4] = {"th", "st", "rd", "nd"};
    for (const char* suffix : Suffixes) {
        if (starts_with_name(p, suffix, 2)) {
            p += 2;
            break;
        }
    }
    if (*p == ',')
        p++;
    p = skip_spaces(p);
    // A missing year, or a number that is the hour of a following time, means
    // that the number read as the day was the year. Reading then resumes at
    // that number, so that parse_timestamp finds the time.
    const char* year_start = p;
    fields.year = read_number(p);
    if (fields.year < 1 || *p == ':') {
        fields.year = fields.day;
        fields.day = 1;
        p = year_start;
    }
    return true;
}

// "12/25/98", "12.25.1998", "12/1998": the month comes first.
static bool read_numeric(const char*& p, int32_t first, DateFields& fields) {
    p++;
    fields.month = first;
    int32_t second = read_number(p);
    if (second == 0)
        return false;
    if (*p == '/' || *p == '.') {
        p++;
        fields.day = second;
        fields.year = read_number(p);
    } else {
        fields.day = 1;
        fields.year = second;
    }
    return true;
}

// "25-Dec-98", "25 December 1998": the day comes first.
static bool read_day_first(const char*& p, int32_t first, DateFields& fields) {
    fields.day = first;
    if (*p == '-')
        p++;
    fields.month = read_name(p, month_name, 12);
    if (fields.month == 0)
        return false;
    if (*p == '-')
        p++;
    p = skip_spaces(p);
    fields.year = read_number(p);
    return true;
}

static bool read_number_first(const char*& p, DateFields& fields) {
    int32_t first = read_number(p);
    if (first == 0)
        return false;
    p = skip_spaces(p);
    if (*p == '/' || *p == '.')
        return read_numeric(p, first, fields);
    if (*p == '-' || is_letter(*p))
        return read_day_first(p, first, fields);
    return false;
}

// Reads a date at p and leaves p where reading stopped.
static Date read_date(const char*& p, int32_t current_year) {
    Date date;
    p = skip_spaces(p);
    if (*p == 0)
        return date;
    if (is_letter(*p) && read_name(p, weekday_name, 7) != 0) {
        if (*p == ',')
            p++;
        p = skip_spaces(p);
    }
    DateFields fields;
    bool read = is_letter(*p) ? read_month_first(p, fields) : read_number_first(p, fields);
    if (read)
        date.set_with_century(fields.month, fields.day, fields.year, current_year);
    return date;
}

Date parse_date(const char* text) {
    return parse_date(text, current_year());
}

Date parse_date(const char* text, int32_t current_year) {
    const char* p = text != nullptr ? text : "";
    return read_date(p, current_year);
}

static bool is_pm_marker(char c) {
    return c == 'p' || c == 'P';
}

static Time read_time(const char* p) {
    Time time;
    p = skip_spaces(p);
    if (!is_digit(*p))
        return time;
    int32_t hour = read_number(p);
    if (*p != ':')
        return time;
    p++;
    int32_t minute = read_number(p);
    int32_t second = 0;
    p = skip_spaces(p);
    if (*p == ':') {
        p++;
        second = read_number(p);
        p = skip_spaces(p);
    }
    if (hour < 12 && is_pm_marker(*p))
        hour += 12;
    time.set(hour, minute, second);
    return time;
}

Time parse_time(const char* text) {
    return read_time(text != nullptr ? text : "");
}

Timestamp parse_timestamp(const char* text) {
    return parse_timestamp(text, current_year());
}

Timestamp parse_timestamp(const char* text, int32_t current_year) {
    const char* p = text != nullptr ? text : "";
    Timestamp stamp;
    stamp.date = read_date(p, current_year);
    if (*p == ',')
        p++;
    stamp.time = read_time(p);
    return stamp;
}
