// Tests of date and time texts: format letters, reading dates, times and timestamps.
#include "core/date_format.h"

#include <gtest/gtest.h>

static Timestamp stamp_of(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                          int32_t second) {
    Timestamp stamp;
    stamp.date.set(month, day, year);
    stamp.time.set(hour, minute, second);
    return stamp;
}

struct FormatCase {
    const char* format;
    const char* want;
};

TEST(FormatTimestamp, LettersOfAnAfternoon) {
    const Timestamp stamp = stamp_of(1998, 12, 25, 15, 7, 9);
    const FormatCase cases[] = {
        {"d-M-yy h:ii:ssap", "25-Dec-1998 3:07:09p"},
        {"", "12/25/98 3:07:09p"},
        {"m/d/yy HH:ii:ss", "12/25/1998 15:07:09"},
        {"dd.mm.y", "25.12.98"},
        {"D|DD", "25th|Twenty Fifth"},
        {"M|MM", "Dec|December"},
        {"W|WW|w|ww", "Fri|Friday|6|06"},
        {"Y|YY", "Ninety Eight|Nineteen Ninety Eight"},
        {"h|hh|H|HH", "3|03|15|15"},
        {"i|ii|s|ss", "7|07|9|09"},
        {"AP", "p.m."},
        {"a|A|Ap|aP|ap", "a|A|Ap|aP|p"},
        {"yyy", "199898"},
        {"x<>z!", "x<>z!"},
    };
    for (const FormatCase& c : cases)
        EXPECT_STREQ(format_timestamp(stamp, c.format).c_str(), c.want) << c.format;
    EXPECT_STREQ(format_timestamp(stamp, nullptr).c_str(), "12/25/98 3:07:09p");
}

TEST(FormatTimestamp, MidnightAndNoonOnTheTwelveHourClock) {
    EXPECT_STREQ(format_timestamp(stamp_of(1998, 12, 25, 0, 5, 0), "d-M-yy h:ii:ssap").c_str(),
                 "25-Dec-1998 12:05:00a");
    EXPECT_STREQ(format_timestamp(stamp_of(1998, 12, 25, 0, 5, 0), "hh AP").c_str(), "12 a.m.");
    EXPECT_STREQ(format_timestamp(stamp_of(1998, 12, 25, 12, 0, 0), "h:ii:ssap").c_str(),
                 "12:00:00p");
    EXPECT_STREQ(format_timestamp(stamp_of(1998, 12, 25, 11, 59, 59), "h:ii:ss AP").c_str(),
                 "11:59:59 a.m.");
}

TEST(FormatDate, DateLettersOnly) {
    Date date;
    date.set(12, 25, 1998);
    const FormatCase cases[] = {
        {"", "12/25/98"},
        {"m/d/yy h:ii:ss ap", "12/25/1998 h:ii:ss ap"},
        {"HH AP", "HH AP"},
        {"WW, MM D, yy", "Friday, December 25th, 1998"},
    };
    for (const FormatCase& c : cases)
        EXPECT_STREQ(format_date(date, c.format).c_str(), c.want) << c.format;
    EXPECT_STREQ(format_date(date, nullptr).c_str(), "12/25/98");
}

TEST(FormatDate, YearsAndDaysInWords) {
    struct Case {
        int32_t month, day, year;
        const char* format;
        const char* want;
    };
    const Case cases[] = {
        {1, 1, 2005, "D DD", "1st First"},
        {1, 2, 2005, "D DD", "2nd Second"},
        {1, 12, 2005, "D DD", "12th Twelfth"},
        {1, 2, 2005, "y|Y|YY", "05|Oh Five|Two Thousand Five"},
        {1, 2, 1905, "Y|YY", "Oh Five|Nineteen Oh Five"},
        {1, 2, 2010, "Y|YY", "Ten|Twenty Ten"},
        {1, 2, 800, "yy", "0800"},
    };
    for (const Case& c : cases) {
        Date date;
        date.set(c.month, c.day, c.year);
        EXPECT_STREQ(format_date(date, c.format).c_str(), c.want) << c.format << " " << c.year;
    }
}

TEST(NowText, FormatsTheCurrentTime) {
    String text = now_text("yy");
    EXPECT_STREQ(text.c_str(), String::formatted("%04d", (int)current_year()).c_str());
}

struct DateCase {
    const char* text;
    int32_t month, day, year;
};

static void expect_dates(const DateCase* cases, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const DateCase& c = cases[i];
        Date date = parse_date(c.text, 1998);
        EXPECT_EQ(date.month, c.month) << c.text;
        EXPECT_EQ(date.day, c.day) << c.text;
        EXPECT_EQ(date.year, c.year) << c.text;
        EXPECT_EQ(date.day_number, day_number_of(c.month, c.day, c.year)) << c.text;
        EXPECT_EQ(date.weekday, weekday_of(date.day_number)) << c.text;
    }
}

TEST(ParseDate, TheAcceptedForms) {
    const DateCase cases[] = {
        {"Friday, December 25th, 1998", 12, 25, 1998},
        {"25-Dec-1998", 12, 25, 1998},
        {"25-Dec-98", 12, 25, 1998},
        {"25 December 1998", 12, 25, 1998},
        {"25december1998", 12, 25, 1998},
        {"12/25/98", 12, 25, 1998},
        {"12.25.1998", 12, 25, 1998},
        {" \t\r\n12/25/1998", 12, 25, 1998},
        {"Dec 25, 1998", 12, 25, 1998},
        {"DECEMBER 25 1998", 12, 25, 1998},
        {"fri 12/25/98", 12, 25, 1998},
        {"Fri, 25-Dec-98", 12, 25, 1998},
        {"FRIDAY,25 Dec 1998", 12, 25, 1998},
        {"December 22nd, 1998", 12, 22, 1998},
        {"Dec 1st 1998", 12, 1, 1998},
        {"Dec 3RD 1998", 12, 3, 1998},
        {"12/1998", 12, 1, 1998},
        {"March 1998", 3, 1, 1998},
        {"March 1998 12:30", 3, 1, 1998},
        {"Mar 5", 3, 1, 2005},
    };
    expect_dates(cases, sizeof cases / sizeof cases[0]);
}

TEST(ParseDate, TwoDigitYearsNearTheCurrentYear) {
    const DateCase cases[] = {
        {"1/2/05", 1, 2, 2005}, {"1/2/49", 1, 2, 1949}, {"1/2/48", 1, 2, 2048},
        {"1/2/99", 1, 2, 1999}, {"1/2/00", 1, 2, 2000}, {"1/2/100", 1, 2, 2000},
        {"1/2/101", 1, 2, 101}, {"2-Jan-48", 1, 2, 2048},
    };
    expect_dates(cases, sizeof cases / sizeof cases[0]);
    EXPECT_EQ(parse_date("1/2/48", 2074).year, 2048);
    EXPECT_EQ(parse_date("1/2/48", 2100).year, 2148);
    EXPECT_EQ(parse_date("1/2/48").year, year_near(48, current_year()));
}

TEST(ParseDate, ReadableButImpossibleDatesAreKept) {
    Date date = parse_date("13/45/1998", 1998);
    EXPECT_EQ(date.month, 13);
    EXPECT_EQ(date.day, 45);
    EXPECT_EQ(date.year, 1998);
    EXPECT_TRUE(date.is_invalid());
    EXPECT_TRUE(parse_date("2/30/1998", 1998).is_invalid());
}

TEST(ParseDate, UnreadableTextGivesTheClearedDate) {
    const char* const texts[] = {
        "",          "   ",          "Smarch 5 1998", "0/5/1998", "5/0/1998", "Dec 0 1998",
        "25 Foo 1998", "25+Dec-1998", "hello",         "Friday",   "25:30",    "/12/1998",
        "Dec. 25 1998",
    };
    for (const char* text : texts) {
        Date date = parse_date(text, 1998);
        EXPECT_EQ(date.day_number, 0) << text;
        EXPECT_EQ(date.month, 0) << text;
        EXPECT_EQ(date.day, 0) << text;
        EXPECT_EQ(date.year, 0) << text;
        EXPECT_TRUE(date.is_invalid()) << text;
    }
    EXPECT_EQ(parse_date(nullptr, 1998).day_number, 0);
}

// Every day of two years written in the forms the program writes, and read back.
TEST(ParseDate, FormattedDatesReadBack) {
    const char* const formats[] = {"m/d/yy", "d-M-yy", "WW, MM D, yy", "MM d yy", "dd MM yy",
                                   "mm.dd.yy", "W m/d/y"};
    Date first;
    first.set(1, 1, 1999);
    for (int32_t n = first.day_number; n < first.day_number + 731; n++) {
        Date date;
        date.set_day_number(n);
        for (const char* format : formats) {
            String text = format_date(date, format);
            Date back = parse_date(text.c_str(), 1998);
            ASSERT_EQ(back.day_number, n) << text.c_str();
        }
    }
}

struct TimeCase {
    const char* text;
    int32_t hour, minute, second;
};

TEST(ParseTime, TheAcceptedForms) {
    const TimeCase cases[] = {
        {"3:07pm", 15, 7, 0},     {"3:07 PM", 15, 7, 0},       {"3:07P", 15, 7, 0},
        {"15:07", 15, 7, 0},      {"3:07:09", 3, 7, 9},        {"3:07:09 pm", 15, 7, 9},
        {"12:30 am", 12, 30, 0},  {"12:30 pm", 12, 30, 0},     {"11:59:59p", 23, 59, 59},
        {"  9:05", 9, 5, 0},      {"0:00", 0, 0, 0},           {"9:5", 9, 5, 0},
        {"3:07 am", 3, 7, 0},     {"15:07 pm", 15, 7, 0},      {"25:99", 25, 99, 0},
    };
    for (const TimeCase& c : cases) {
        Time time = parse_time(c.text);
        EXPECT_EQ(time.hour, c.hour) << c.text;
        EXPECT_EQ(time.minute, c.minute) << c.text;
        EXPECT_EQ(time.second, c.second) << c.text;
    }
    EXPECT_TRUE(parse_time("25:99").is_invalid());
}

TEST(ParseTime, UnreadableTextGivesTheInvalidTime) {
    const char* const texts[] = {"15", "", "pm", ":30", "x3:00", "15.30", "15 :30", "-3:00"};
    for (const char* text : texts) {
        Time time = parse_time(text);
        EXPECT_EQ(time.hour, -1) << text;
        EXPECT_EQ(time.minute, -1) << text;
        EXPECT_EQ(time.second, -1) << text;
    }
    EXPECT_TRUE(parse_time(nullptr).is_invalid());
}

TEST(ParseTimestamp, DateThenTime) {
    struct Case {
        const char* text;
        int32_t month, day, year, hour, minute, second;
    };
    const Case cases[] = {
        {"12/25/1998 3:07:09pm", 12, 25, 1998, 15, 7, 9},
        {"12/25/1998, 15:07", 12, 25, 1998, 15, 7, 0},
        {"Friday, December 25th, 1998 3:07pm", 12, 25, 1998, 15, 7, 0},
        {"25-Dec-98,3:07:09", 12, 25, 1998, 3, 7, 9},
        {"March 1998 12:30", 3, 1, 1998, 12, 30, 0},
        {"12/25/1998", 12, 25, 1998, -1, -1, -1},
    };
    for (const Case& c : cases) {
        Timestamp stamp = parse_timestamp(c.text, 1998);
        EXPECT_EQ(stamp.date.month, c.month) << c.text;
        EXPECT_EQ(stamp.date.day, c.day) << c.text;
        EXPECT_EQ(stamp.date.year, c.year) << c.text;
        EXPECT_EQ(stamp.date.day_number, day_number_of(c.month, c.day, c.year)) << c.text;
        EXPECT_EQ(stamp.time.hour, c.hour) << c.text;
        EXPECT_EQ(stamp.time.minute, c.minute) << c.text;
        EXPECT_EQ(stamp.time.second, c.second) << c.text;
    }
}

TEST(ParseTimestamp, FormattedTimestampsReadBack) {
    const char* const formats[] = {"m/d/yy HH:ii:ss", "d-M-yy h:ii:ssap", "", "MM D, yy, hh:ii:ss AP"};
    // Hour 0 is left out: "12:..a" reads back as noon, as the reading rules say.
    for (int32_t hour = 1; hour < 24; hour++) {
        Timestamp stamp = stamp_of(1998 + hour, 1 + hour % 12, 1 + hour, hour, 59 - hour, hour * 2);
        for (const char* format : formats) {
            String text = format_timestamp(stamp, format);
            Timestamp back = parse_timestamp(text.c_str(), 2010);
            EXPECT_EQ(Timestamp::compare(back, stamp, true), 0) << text.c_str();
            EXPECT_EQ(back.time.second, stamp.time.second) << text.c_str();
        }
    }
}
