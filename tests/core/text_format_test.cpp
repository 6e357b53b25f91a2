// Tests of format_text: the same text as the C library's snprintf for every conversion the program writes.
#include "core/text_format.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

namespace {

// Both formatters are given the same non-literal format, so the compiler
// checks neither; each helper passes the argument in the type its length
// modifier names.
std::string Ours(const char* format, ...)
{
    char buffer[2400];
    va_list args;
    va_start(args, format);
    int32_t length = format_text_list(buffer, sizeof buffer, format, args);
    va_end(args);
    EXPECT_EQ(length, (int32_t)strlen(buffer)) << format;
    return buffer;
}

std::string Library(const char* format, ...)
{
    char buffer[2400];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    EXPECT_EQ(length, (int)strlen(buffer)) << format;
    return buffer;
}

void ExpectSameInteger(const std::string& format, const char* size, int64_t value)
{
    const char* f = format.c_str();
    if (strcmp(size, "ll") == 0)
        EXPECT_EQ(Ours(f, (long long)value), Library(f, (long long)value)) << f << " " << value;
    else if (strcmp(size, "l") == 0)
        EXPECT_EQ(Ours(f, (long)value), Library(f, (long)value)) << f << " " << value;
    else
        EXPECT_EQ(Ours(f, (int)value), Library(f, (int)value)) << f << " " << value;
}

const char* const Flags[] = {"", "-", "+", " ", "#", "0", "-0", "+0", "#0", " +", "-#"};

}  // namespace

// Every combination of flags, width, precision, length and letter, on
// values at the edges of each length.
TEST(FormatText, IntegersMatchTheCLibrary) {
    const char* widths[] = {"", "1", "5", "25"};
    const char* precisions[] = {"", ".", ".0", ".3", ".22"};
    const char* sizes[] = {"hh", "h", "", "l", "ll"};
    const int64_t values[] = {0, 1, -1, 7, 255, 256, -129, 65535, 70000, INT32_MAX, INT32_MIN,
                              4294967296LL, -4294967297LL, INT64_MAX, INT64_MIN, 0x1234ABCD5678EF90LL};
    for (const char* flags : Flags)
        for (const char* width : widths)
            for (const char* precision : precisions)
                for (const char* size : sizes)
                    for (char letter : std::string("diuoxX")) {
                        std::string format = std::string("[%") + flags + width + precision + size + letter + "]";
                        for (int64_t value : values) {
                            // Where the C libraries disagree (the alternate
                            // octal zero, the space flag on 'u') the cases
                            // below hold the engine's texts.
                            if (letter == 'o' && strchr(flags, '#') && (!strcmp(precision, ".") || !strcmp(precision, ".0")))
                                continue;
                            if (letter == 'u' && strchr(flags, ' '))
                                continue;
                            ExpectSameInteger(format, size, value);
                        }
                    }
}

// Fixed-point numbers are exact and rounded ties to even at every
// precision: halves, the largest and smallest doubles, and doubles drawn
// from every exponent.
TEST(FormatText, FixedPointMatchesTheCLibrary) {
    const char* widths[] = {"", "1", "8", "30"};
    const char* precisions[] = {"", ".0", ".1", ".2", ".3", ".6", ".17", ".40"};
    const double values[] = {0.0, -0.0, 0.125, 0.375, 2.5, 3.5, -0.5, 1.005, 9.995, 0.0625, 1152.0 / 1024,
                             123456.789, 1e22, 1e23, -3.14159265358979, 4503599627370497.0, DBL_MAX,
                             -DBL_MAX, DBL_MIN, 5e-324, 0.1, 1e-7, 999999.9999999, INFINITY, -INFINITY};
    for (const char* flags : Flags)
        for (const char* width : widths)
            for (const char* precision : precisions) {
                std::string format = std::string("[%") + flags + width + precision + "f]";
                for (double value : values)
                    EXPECT_EQ(Ours(format.c_str(), value), Library(format.c_str(), value)) << format << " " << value;
            }
    uint64_t state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        uint64_t bits = state ^ (state >> 29);
        double value;
        memcpy(&value, &bits, sizeof value);
        if (!isfinite(value))
            continue;
        std::string format = "%." + std::to_string(i % 24) + (i % 2 ? "f" : "F");
        EXPECT_EQ(Ours(format.c_str(), value), Library(format.c_str(), value)) << format << " " << bits;
    }
    const char* long_formats[] = {"%.1074f", "%.1100f"};
    for (const char* format : long_formats) {
        EXPECT_EQ(Ours(format, 5e-324), Library(format, 5e-324)) << format;
        EXPECT_EQ(Ours(format, 1.0 / 3), Library(format, 1.0 / 3)) << format;
    }
}

TEST(FormatText, TextsCharactersAndPercentsMatchTheCLibrary) {
    const char* widths[] = {"", "1", "3", "9", "*"};
    const char* precisions[] = {"", ".", ".0", ".2", ".5", ".*"};
    for (const char* flags : {"", "-"})
        for (const char* width : widths)
            for (const char* precision : precisions) {
                std::string format = std::string("[%") + flags + width + precision + "s|%" + flags + width + "c]";
                const char* f = format.c_str();
                bool star_width = width[0] == '*';
                bool star_precision = strcmp(precision, ".*") == 0;
                if (star_width && star_precision)
                    EXPECT_EQ(Ours(f, -6, 2, "Tom", 4, 'x'), Library(f, -6, 2, "Tom", 4, 'x')) << f;
                else if (star_width)
                    EXPECT_EQ(Ours(f, 6, "Tom", -4, 'x'), Library(f, 6, "Tom", -4, 'x')) << f;
                else if (star_precision)
                    EXPECT_EQ(Ours(f, -1, "Tom", 'x'), Library(f, -1, "Tom", 'x')) << f;
                else
                    EXPECT_EQ(Ours(f, "Tom", 'x'), Library(f, "Tom", 'x')) << f;
            }
    const char* percents = "100%% and %%";
    EXPECT_EQ(Ours(percents, 0), Library(percents, 0));
}

// Where the C libraries differ, the engine keeps what its former library
// printed; a conversion no library here knows is copied as written.
TEST(FormatText, KeepsTheEnginesFormerTexts) {
    struct Case {
        const char* format;
        double real;
        int number;
        const char* want;
    };
    const Case cases[] = {
        {"[%f|%d]", NAN, 1, "[nan|1]"},
        {"[%+6.2f|%d]", -NAN, 1, "[  +nan|1]"},
        {"[%F|%d]", -NAN, 1, "[NAN|1]"},
        {"[%05f|%#.0o]", INFINITY, 0, "[  inf|]"},
        {"[%-5.1f|%#.0o]", -INFINITY, 8, "[-inf |010]"},
        {"[%.1f|%#o]", 1.0, 0, "[1.0|0]"},
        {"[%.1f|%q|%d]", 1.0, 3, "[1.0|%q|3]"},
        {"[%.1f|% u]", 1.0, 7, "[1.0| 7]"},
        {"[%.1f|% +4u]", 1.0, 7, "[1.0|   7]"},
        {"[%.1f|% .0u]", 1.0, 0, "[1.0| ]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ours(c.format, c.real, c.number), c.want) << c.format;
}

// Every capacity keeps the whole text's length as the result and stores
// as much of the text as fits, terminated; a text longer than INT32_MAX
// bytes gives -1.
TEST(FormatText, CutsTheTextToTheBuffer) {
    const char* want = "id 42: Tom 3.50";
    int32_t length = (int32_t)strlen(want);
    for (int32_t capacity = 0; capacity <= length + 2; ++capacity) {
        char buffer[32];
        memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(format_text(buffer, (size_t)capacity, "id %d: %s %.2f", 42, "Tom", 3.5), length) << capacity;
        int32_t kept = capacity == 0 ? 0 : std::min(capacity - 1, length);
        EXPECT_EQ(std::string(buffer, (size_t)kept), std::string(want, (size_t)kept)) << capacity;
        EXPECT_EQ(buffer[kept], capacity == 0 ? '#' : '\0') << capacity;
        EXPECT_EQ(buffer[kept + 1], '#') << capacity;
    }
    char small[8];
    EXPECT_EQ(format_text(small, sizeof small, "%2147483647d", 1), INT32_MAX);
    // Through a variable, since the compiler warns of the overflow itself.
    std::string beyond = "%2147483647d%d";
    EXPECT_EQ(format_text(small, sizeof small, beyond.c_str(), 1, 2), -1);
    EXPECT_STREQ(small, "       ");
}
