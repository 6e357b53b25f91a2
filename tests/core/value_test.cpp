// Tests of the tagged Value: setters, readings as text, number and truth, conversion.
#include "core/value.h"

#include <gtest/gtest.h>

#include <string.h>

// Checks a Value through its life: a setter stores data with a type and a storage kind, the to_
// functions read it without changing it, and convert rewrites it in place as another type. The
// small builders make dates, times, texts and timestamps for the case tables. An invalid date or
// time plays the part of zero here: it reads as empty text and as false. Because convert works in
// place, a test assigns or sets a fresh value before converting again.
static Date date_of(int32_t month, int32_t day, int32_t year) {
    Date date;
    date.set(month, day, year);
    return date;
}

static Time time_of(int32_t hour, int32_t minute, int32_t second) {
    Time time;
    time.set(hour, minute, second);
    return time;
}

static Value text_value(const char* text) {
    Value value;
    value.set_text(String(text));
    return value;
}

// A new value has to answer each reading with its neutral result, so callers may read it before
// setting it.
TEST(Value, NewValueIsEmpty) {
    Value value;
    EXPECT_EQ(value.type, ValueEmpty);
    EXPECT_EQ(value.storage, StorageNone);
    EXPECT_TRUE(value.is_zero());
    EXPECT_FALSE(value.to_bool());
    EXPECT_EQ(value.to_int32(), 0);
    EXPECT_TRUE(value.to_text().is_empty());
}

TEST(Value, IntegerSettersNarrowToTheirType) {
    struct Case {
        int32_t type;
        int64_t given;
        int64_t stored;
    };
    // Only the low bits of the target type survive, then widen back to 64 bits. 0x1FF keeps 0xFF,
    // which is -1 signed and 255 unsigned; 0x18000 keeps 0x8000, which is -32768. A bool is the
    // exception: 5 becomes 1 and is not cut to its low bits.
    const Case cases[] = {
        {ValueBool, 5, 1},
        {ValueBool, 0, 0},
        {ValueInt8, 0x1FF, -1},
        {ValueUInt8, 0x1FF, 255},
        {ValueInt16, 0x18000, -32768},
        {ValueUInt16, -1, 65535},
        {ValueInt32, INT64_C(0x180000000), INT32_MIN},
        {ValueLong, -7, -7},
        {ValueInt64, INT64_C(1) << 40, INT64_C(1) << 40},
        {ValueUInt32, -1, INT64_C(4294967295)},
    };
    for (const Case& c : cases) {
        Value value;
        value.set_integer(c.type, c.given);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(value.storage, StorageInteger);
        EXPECT_EQ(value.integer, c.stored) << "type " << c.type;
    }
}

TEST(Value, TypedSettersSetTypeAndStorage) {
    // One object is reused on purpose, so that leftovers of the previous setter would show:
    // set_date must empty the text and invalidate the time, and set_time must invalidate the date.
    Value value;
    value.set_int8(-5);
    EXPECT_EQ(value.type, ValueInt8);
    EXPECT_EQ(value.integer, -5);
    value.set_uint8(200);
    EXPECT_EQ(value.type, ValueUInt8);
    EXPECT_EQ(value.integer, 200);
    value.set_uint32(0xFFFFFFFFu);
    EXPECT_EQ(value.type, ValueUInt32);
    EXPECT_EQ(value.integer, INT64_C(4294967295));
    value.set_float(0.25f);
    EXPECT_EQ(value.type, ValueFloat);
    EXPECT_EQ(value.storage, StorageReal);
    // 0.25 is a power of two, so it passes from float to double exactly and can be compared with
    // ==.
    EXPECT_EQ(value.real, 0.25);
    value.set_text(String("abc"));
    EXPECT_EQ(value.type, ValueText);
    EXPECT_EQ(value.storage, StorageText);
    value.set_date(date_of(12, 25, 1998));
    EXPECT_EQ(value.type, ValueDate);
    EXPECT_EQ(value.storage, StorageDateTime);
    EXPECT_TRUE(value.text.is_empty());
    EXPECT_TRUE(value.time.is_invalid());
    value.set_time(time_of(1, 2, 3));
    EXPECT_EQ(value.type, ValueTime);
    EXPECT_TRUE(value.date.is_invalid());
    value.clear();
    EXPECT_EQ(value.type, ValueEmpty);
    EXPECT_EQ(value.storage, StorageNone);
}

TEST(Value, TextIsBinarySafe) {
    Value value;
    // The length is passed because a C string would end at the zero byte and lose the b.
    value.set_text("a\0b", 3);
    ASSERT_EQ(value.text.length(), 3);
    EXPECT_EQ(memcmp(value.text.c_str(), "a\0b", 3), 0);
    EXPECT_EQ(value.to_text().length(), 3);
    Value copy = value;
    // Writing through the copy must not reach the original, so the two cannot be seen to share one
    // buffer.
    copy.text.at(0) = 'z';
    EXPECT_EQ(value.text.char_at(0), 'a');
}

// Builds the four mixtures of present and absent parts. A part that is not asked for keeps the
// default of Timestamp, which counts as invalid.
static Value timestamp_value(bool date_valid, bool time_valid) {
    Value value;
    Timestamp stamp;
    if (date_valid)
        stamp.date = date_of(12, 25, 1998);
    if (time_valid)
        stamp.time = time_of(15, 7, 9);
    value.set_timestamp(stamp);
    return value;
}

TEST(Value, ToText) {
    struct Case {
        Value value;
        const char* want;
    };
    Value minus;
    minus.set_int64(-42);
    Value big;
    big.set_uint32(0xFFFFFFFFu);
    Value half;
    half.set_double(2.5);
    Value three;
    three.set_double(3.0);
    Value quarter;
    quarter.set_float(0.25f);
    Value date;
    date.set_date(date_of(12, 25, 1998));
    Value invalid_date;
    // There is no month 13 or day 45, so the date is invalid and must print as empty text, not as
    // 13/45/1998.
    invalid_date.set_date(date_of(13, 45, 1998));
    Value time;
    time.set_time(time_of(9, 5, 3));
    Value invalid_time;
    invalid_time.set_time(Time());
    Value truth;
    truth.set_bool(true);
    const Case cases[] = {
        {minus, "-42"},
        {big, "4294967295"},
        {truth, "1"},
        {half, "2.5"},
        {three, "3"},
        {quarter, "0.25"},
        {text_value("abc"), "abc"},
        {date, "12/25/1998"},
        {invalid_date, ""},
        {timestamp_value(true, true), "12/25/1998 15:07:09"},
        {timestamp_value(true, false), "12/25/1998"},
        {timestamp_value(false, true), "15:07:09"},
        {timestamp_value(false, false), ""},
        {time, "09:05:03"},
        {invalid_time, ""},
        {Value(), ""},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_STREQ(cases[i].value.to_text().c_str(), cases[i].want) << "case " << i;
}

TEST(Value, ToInt32) {
    struct Case {
        Value value;
        int32_t want;
    };
    Value wide;
    // This is 2 to the power 32 plus 5; the reading keeps the low 32 bits, hence 5.
    wide.set_int64(INT64_C(0x100000005));
    Value negative_real;
    // Reals are cut toward zero, so -2.9 gives -2 and not -3.
    negative_real.set_double(-2.9);
    Value huge_real;
    // Too large even for 64 bits. Reals stop at the limit of int32_t, unlike wide integers, which
    // lose their high bits.
    huge_real.set_double(1e20);
    Value date;
    date.set_date(date_of(12, 25, 1998));
    // Text is read as an optional sign and leading digits, up to the first other character. A
    // leading space already ends the reading, so " 5" gives 0, where atoi would give 5. A date
    // reads as its day number.
    const Case cases[] = {
        {text_value("42abc"), 42},
        {text_value("x"), 0},
        {text_value("-17"), -17},
        {text_value("+8"), 8},
        {text_value(" 5"), 0},
        {text_value(""), 0},
        {wide, 5},
        {negative_real, -2},
        {huge_real, INT32_MAX},
        {date, 2451172},
        {Value(), 0},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(cases[i].value.to_int32(), cases[i].want) << "case " << i;
}

// The two readings are not opposites. "no", " false " and "0" are false yet not zero, because
// among these texts only the empty one is zero. A timestamp is true as soon as one of its parts is
// valid.
TEST(Value, ToBoolAndIsZero) {
    struct Case {
        Value value;
        bool truth;
        bool zero;
    };
    Value zero;
    zero.set_int32(0);
    Value one;
    one.set_int32(1);
    Value real_zero;
    real_zero.set_double(0.0);
    Value real_half;
    real_half.set_double(0.5);
    Value valid_date;
    valid_date.set_date(date_of(12, 25, 1998));
    Value invalid_date;
    invalid_date.set_date(Date());
    Value valid_time;
    // Midnight has zero in each field but is a valid time, so it must be true and not zero.
    valid_time.set_time(time_of(0, 0, 0));
    Value invalid_time;
    invalid_time.set_time(Time());
    const Case cases[] = {
        {zero, false, true},
        {one, true, false},
        {real_zero, false, true},
        {real_half, true, false},
        {text_value("yes"), true, false},
        {text_value("no"), false, false},
        {text_value(" false "), false, false},
        {text_value("0"), false, false},
        {text_value(""), false, true},
        {valid_date, true, false},
        {invalid_date, false, true},
        {timestamp_value(true, false), true, false},
        {timestamp_value(false, true), true, false},
        {timestamp_value(false, false), false, true},
        {valid_time, true, false},
        {invalid_time, false, true},
        {Value(), false, true},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        EXPECT_EQ(cases[i].value.to_bool(), cases[i].truth) << "case " << i;
        EXPECT_EQ(cases[i].value.is_zero(), cases[i].zero) << "case " << i;
    }
}

TEST(Value, ConvertTextToNumbers) {
    Value value = text_value("42abc");
    EXPECT_TRUE(value.convert(ValueInt32));
    EXPECT_EQ(value.type, ValueInt32);
    EXPECT_EQ(value.storage, StorageInteger);
    EXPECT_EQ(value.integer, 42);
    value = text_value("x");
    value.convert(ValueInt64);
    EXPECT_EQ(value.integer, 0);
    // The number is read first and narrowed afterwards: 300 - 256 = 44.
    value = text_value("300");
    value.convert(ValueUInt8);
    EXPECT_EQ(value.integer, 44);
    // Text reaches a real through its leading digits only, so the reading ends at the point and
    // gives 2.0.
    value = text_value("2.5");
    value.convert(ValueDouble);
    EXPECT_EQ(value.storage, StorageReal);
    EXPECT_EQ(value.real, 2.0);
    value = text_value("yes");
    value.convert(ValueBool);
    EXPECT_EQ(value.integer, 1);
}

TEST(Value, ConvertTextToDatesAndTimes) {
    Value value = text_value("12/25/1998");
    value.convert(ValueDate);
    EXPECT_EQ(value.type, ValueDate);
    EXPECT_EQ(value.storage, StorageDateTime);
    EXPECT_EQ(value.date.day_number, 2451172);
    // The pm hour is turned into 24-hour form, 3 + 12 = 15, and the missing seconds count as 0.
    value = text_value("12/25/1998 3:07pm");
    value.convert(ValueTimestamp);
    EXPECT_EQ(value.date.day_number, 2451172);
    EXPECT_EQ(Time::compare(value.time, time_of(15, 7, 0)), 0);
    value = text_value("3:07pm");
    value.convert(ValueTime);
    EXPECT_EQ(value.type, ValueTime);
    EXPECT_EQ(Time::compare(value.time, time_of(15, 7, 0)), 0);
    // Text that holds no date still changes the type to ValueDate, but leaves an invalid date,
    // which is zero.
    value = text_value("soon");
    value.convert(ValueDate);
    EXPECT_TRUE(value.is_zero());
}

TEST(Value, ConvertNumbersToDates) {
    struct Case {
        int32_t type;
        bool gives_date;
    };
    const Case cases[] = {
        {ValueInt32, true},   {ValueLong, true},   {ValueInt64, true}, {ValueUInt32, false},
        {ValueInt16, false},  {ValueBool, false},
    };
    for (const Case& c : cases) {
        Value value;
        // The setter narrows before convert runs: as ValueInt16 the number is already 2451172 - 37
        // * 65536 = 26340, and as ValueBool it is 1. The expected 0 shows that these are not taken
        // as day numbers either. ValueUInt32 holds the whole number and is still refused.
        value.set_integer(c.type, 2451172);
        value.convert(ValueDate);
        EXPECT_EQ(value.type, ValueDate);
        EXPECT_EQ(value.date.day_number, c.gives_date ? 2451172 : 0) << "type " << c.type;
    }
    Value real;
    // A real is not taken as a day number, even when it is a whole number.
    real.set_double(2451172.0);
    real.convert(ValueTimestamp);
    EXPECT_EQ(real.date.day_number, 0);
    EXPECT_TRUE(real.time.is_invalid());
}

TEST(Value, ConvertBetweenOtherKinds) {
    Value value;
    value.set_int32(42);
    value.convert(ValueText);
    EXPECT_EQ(value.type, ValueText);
    EXPECT_STREQ(value.text.c_str(), "42");
    value.set_double(-2.5);
    value.convert(ValueInt32);
    EXPECT_EQ(value.integer, -2);
    value.set_int32(7);
    value.convert(ValueFloat);
    EXPECT_EQ(value.real, 7.0);
    // Going to a date drops the time, so the text has no 15:07:09 at its end.
    value = timestamp_value(true, true);
    value.convert(ValueDate);
    EXPECT_STREQ(value.to_text().c_str(), "12/25/1998");
    value.set_date(date_of(12, 25, 1998));
    // The new timestamp has no time part, and its text is the bare date without 00:00:00.
    value.convert(ValueTimestamp);
    EXPECT_EQ(value.type, ValueTimestamp);
    EXPECT_STREQ(value.to_text().c_str(), "12/25/1998");
    value.convert(ValueEmpty);
    EXPECT_TRUE(value.is_zero());
}

TEST(Value, ConvertToAnUnknownTypeChangesNothing) {
    Value value = text_value("abc");
    // A type number that convert does not know gives false, and both type and content must come
    // through untouched.
    EXPECT_FALSE(value.convert(9));
    EXPECT_FALSE(value.convert(17));
    EXPECT_FALSE(value.convert(-1));
    EXPECT_EQ(value.type, ValueText);
    EXPECT_STREQ(value.text.c_str(), "abc");
}
