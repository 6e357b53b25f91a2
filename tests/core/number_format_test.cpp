// Tests of byte sizes, real numbers, number words and ordinals.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

TEST(FormatSize, UnitsArePowersOf1024) {
    struct Case {
        int64_t bytes;
        const char* want;
    };
    // The unit is chosen before rounding, so 1048575 bytes, just under 1 MB, still print as
    // "1024.00 KB". There is no unit above TB: 5 << 50 bytes become 5120 TB. Counts below 1024 are
    // printed without decimals.
    const Case cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1572864, "1.50 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {5368709120LL, "5.00 GB"},
        {(INT64_C(1) << 40) - 1, "1024.00 GB"},
        {INT64_C(1) << 40, "1.00 TB"},
        {INT64_C(3) << 40, "3.00 TB"},
        {INT64_C(5) << 50, "5120.00 TB"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(format_size(c.bytes).c_str(), c.want) << c.bytes;
}

TEST(FormatSize, NegativeCountsPrintTheirLow32Bits) {
    EXPECT_STREQ(format_size(-5).c_str(), "-5 bytes");
    // -(2^32) - 5 has the low 32 bits 0xFFFFFFFB, which read as a signed number are -5. INT64_MIN
    // has only its top bit set, so its low half is 0.
    EXPECT_STREQ(format_size(-(INT64_C(1) << 32) - 5).c_str(), "-5 bytes");
    EXPECT_STREQ(format_size(INT64_MIN).c_str(), "0 bytes");
}

TEST(FormatReal, DecimalsOrTrimmedSixDecimals) {
    struct Case {
        double value;
        int decimals;
        const char* want;
    };
    // With decimals at -1 the value is rounded to six places and trailing zeros go, along with a
    // point left bare: 1.0000001 becomes 1.000000 and then "1". Zeros before the point must
    // survive, as in "100". A count of 0 or more is kept exactly, so 2.0 with two decimals stays
    // "2.00".
    const Case cases[] = {
        {2.5, -1, "2.5"},
        {2.0, -1, "2"},
        {2.0, 2, "2.00"},
        {100.0, -1, "100"},
        {0.0, -1, "0"},
        {-1.25, -1, "-1.25"},
        {1.0000001, -1, "1"},
        {0.1234567, -1, "0.123457"},
        {3.14159, 0, "3"},
        {2.25, 3, "2.250"},
        {1e20, -1, "100000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(format_real(c.value, c.decimals).c_str(), c.want) << c.value << " " << c.decimals;
}

// One row for the spelling tests. The value is a double so that whole numbers and fractions can
// share the same table type.
struct SpellCase {
    double value;
    int mode;
    const char* want;
};

// The count is passed along because the array arrives as a pointer. The message adds value and
// mode, since a table can repeat one mode many times.
static void expect_spelled(const SpellCase* cases, size_t count) {
    for (size_t i = 0; i < count; i++)
        EXPECT_STREQ(spell_number(cases[i].value, cases[i].mode).c_str(), cases[i].want)
            << cases[i].value << " mode " << cases[i].mode;
}

TEST(SpellNumber, PlainWholeNumbers) {
    // Groups that are zero leave no word, so 2000020 skips the thousands. Million is the largest
    // group name: 2147483647 spells 2147 as its millions, which gives "Two Thousand One Hundred
    // Forty Seven Million". A fraction is dropped in this mode, not rounded, so 12.9 is "Twelve".
    const SpellCase cases[] = {
        {0, SpellPlain, "Zero"},
        {7, SpellPlain, "Seven"},
        {19, SpellPlain, "Nineteen"},
        {20, SpellPlain, "Twenty"},
        {21, SpellPlain, "Twenty One"},
        {99, SpellPlain, "Ninety Nine"},
        {100, SpellPlain, "One Hundred"},
        {101, SpellPlain, "One Hundred One"},
        {110, SpellPlain, "One Hundred Ten"},
        {123, SpellPlain, "One Hundred Twenty Three"},
        {1000, SpellPlain, "One Thousand"},
        {1001, SpellPlain, "One Thousand One"},
        {12345, SpellPlain, "Twelve Thousand Three Hundred Forty Five"},
        {1000000, SpellPlain, "One Million"},
        {2000020, SpellPlain, "Two Million Twenty"},
        {2147483647.0, SpellPlain,
         "Two Thousand One Hundred Forty Seven Million Four Hundred Eighty Three Thousand Six "
         "Hundred Forty Seven"},
        {-15, SpellPlain, "Negative Fifteen"},
        {12.9, SpellPlain, "Twelve"},
    };
    expect_spelled(cases, sizeof cases / sizeof cases[0]);
}

TEST(SpellNumber, ChequeAndFractionModes) {
    // Cheque mode writes hundredths even when there are none, as "No/100". Fraction mode names
    // halves, fourths and eighths in lowest terms, so 8.25 is "One Fourth" rather than two
    // eighths. Other fractions are given in thousandths, 3.3 as 300/1000, and a whole number gets
    // no fraction at all.
    const SpellCase cases[] = {
        {12.5, SpellCheque, "Twelve and 50/100"},
        {12, SpellCheque, "Twelve and No/100"},
        {0.25, SpellCheque, "Zero and 25/100"},
        {1234.56, SpellCheque, "One Thousand Two Hundred Thirty Four and 56/100"},
        {3.75, SpellFraction, "Three and Three Fourths"},
        {3.3, SpellFraction, "Three and 300/1000"},
        {5, SpellFraction, "Five"},
        {1.125, SpellFraction, "One and One Eighth"},
        {2.5, SpellFraction, "Two and One Half"},
        {4.375, SpellFraction, "Four and Three Eighths"},
        {6.625, SpellFraction, "Six and Five Eighths"},
        {7.875, SpellFraction, "Seven and Seven Eighths"},
        {8.25, SpellFraction, "Eight and One Fourth"},
    };
    expect_spelled(cases, sizeof cases / sizeof cases[0]);
}

TEST(SpellNumber, YearAndDecimalModes) {
    // Year mode splits a four-digit number into two pairs: 1905 is 19 and 05, read "Nineteen Oh
    // Five". 2000 and 2005 have no hundreds and are spelled as plain numbers, as are 100 and
    // 10000. Decimal mode reads the digits after the point one by one, so the zero in 2.05 is
    // spoken.
    const SpellCase cases[] = {
        {1998, SpellYear, "Nineteen Ninety Eight"},
        {1905, SpellYear, "Nineteen Oh Five"},
        {2010, SpellYear, "Twenty Ten"},
        {1066, SpellYear, "Ten Sixty Six"},
        {2000, SpellYear, "Two Thousand"},
        {2005, SpellYear, "Two Thousand Five"},
        {100, SpellYear, "One Hundred"},
        {10000, SpellYear, "Ten Thousand"},
        {1.5, SpellDecimal, "One Point Five"},
        {2.05, SpellDecimal, "Two Point Zero Five"},
        {3.125, SpellDecimal, "Three Point One Two Five"},
        {-1.5, SpellDecimal, "Negative One Point Five"},
    };
    expect_spelled(cases, sizeof cases / sizeof cases[0]);
}

TEST(SpellNumber, ValuesBeyond32BitsAreHeldAtTheEndOfTheRange) {
    // Both sides go through spell_number, so the test states only that 1e30 is held at the largest
    // 32-bit value, whatever its wording.
    EXPECT_STREQ(spell_number(1e30, SpellPlain).c_str(), spell_number(2147483647.0, SpellPlain).c_str());
}

TEST(OrdinalSuffix, TeensTakeTh) {
    struct Case {
        int32_t n;
        const char* want;
    };
    // 11, 12 and 13 take "th" in spite of their last digit, while 21 and 101 follow it again. The
    // output contains the number as well as the suffix.
    const Case cases[] = {
        {0, "0th"},   {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"},
        {12, "12th"}, {13, "13th"}, {20, "20th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"},
        {24, "24th"}, {30, "30th"}, {31, "31st"}, {101, "101st"},
    };
    for (const Case& c : cases) {
        char buffer[OrdinalSuffixSize];
        ordinal_suffix(c.n, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.want) << c.n;
    }
}

TEST(OrdinalWords, EnglishOrdinals) {
    struct Case {
        int32_t n;
        const char* want;
    };
    // Only the last word turns into an ordinal: 112 keeps "One Hundred" and changes twelve to
    // "Twelfth". Round numbers change their last word too, as in "Thirtieth" and "One Thousandth".
    const Case cases[] = {
        {1, "First"},
        {2, "Second"},
        {3, "Third"},
        {5, "Fifth"},
        {9, "Ninth"},
        {10, "Tenth"},
        {11, "Eleventh"},
        {12, "Twelfth"},
        {13, "Thirteenth"},
        {19, "Nineteenth"},
        {20, "Twentieth"},
        {21, "Twenty First"},
        {22, "Twenty Second"},
        {30, "Thirtieth"},
        {31, "Thirty First"},
        {100, "One Hundredth"},
        {102, "One Hundred Second"},
        {112, "One Hundred Twelfth"},
        {130, "One Hundred Thirtieth"},
        {1000, "One Thousandth"},
        {-3, "Negative Third"},
    };
    for (const Case& c : cases) {
        char buffer[OrdinalWordsSize];
        ordinal_words(c.n, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.want) << c.n;
    }
}

TEST(OrdinalWords, TextIsCutToTheBuffer) {
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    // The size counts the terminating NUL, so 5 leaves room for "Twen". The byte at index 5 must
    // stay untouched.
    ordinal_words(21, buffer, 5);
    EXPECT_STREQ(buffer, "Twen");
    EXPECT_EQ(buffer[5], 'x');
    ordinal_suffix(1234, buffer, 3);
    EXPECT_STREQ(buffer, "12");
    buffer[0] = 'x';
    // A size of 0 leaves no room even for a NUL, so nothing may be written. The 'x' is put back
    // first because the buffer held "12".
    ordinal_suffix(1, buffer, 0);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(TruncateToInt32, TowardZeroWithinTheRange) {
    EXPECT_EQ(truncate_to_int32(2.9), 2);
    EXPECT_EQ(truncate_to_int32(-2.9), -2);
    // Converting a double that is out of range to an integer is undefined in C++, so the limits
    // and the NaN case check that the value is tested before the cast.
    EXPECT_EQ(truncate_to_int32(1e12), INT32_MAX);
    EXPECT_EQ(truncate_to_int32(-1e12), INT32_MIN);
    EXPECT_EQ(truncate_to_int32(nan("")), 0);
}

TEST(ReadDecimal, SignAndDigitsOnly) {
    struct Case {
        const char* text;
        int64_t want;
        int used;
    };
    // Leading blanks are not skipped, and a sign without digits uses up nothing, so "-" leaves the
    // pointer where it was. The last row is the largest int64_t, all 19 digits.
    const Case cases[] = {
        {"42abc", 42, 2}, {"-17", -17, 3},  {"+8x", 8, 2},  {"x", 0, 0},
        {" 5", 0, 0},     {"-", 0, 0},      {"", 0, 0},     {"007", 7, 3},
        {"9223372036854775807", INT64_MAX, 19},
    };
    for (const Case& c : cases) {
        const char* p = c.text;
        // The call moves p past the characters it used, which is why the distance from c.text is
        // checked afterwards.
        EXPECT_EQ(read_decimal(p), c.want) << c.text;
        EXPECT_EQ(p - c.text, c.used) << c.text;
    }
}
