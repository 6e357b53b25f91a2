// Tests of the checked message formatter: which conversions take an argument and which stay as text.
#include "core/message_format.h"

#include <gtest/gtest.h>

#include <string.h>

TEST(FormatMessage, SubstitutesOnlyConversionsOfTheArgumentsKind) {
    struct Case {
        const char* text;
        const char* want;
    };
    // Every case gets the same arguments: a text, a number and a character.
    const Case cases[] = {
        {"%s, %d, %c", "Tom, 42, C"},
        {"100%% done", "100% done"},
        {"%d", "%d"},                     // the first argument is a text
        {"%s %s", "Tom %s"},              // the second argument is a number
        {"%n%s", "%nTom"},                // %n never takes an argument
        {"%p %s", "%p Tom"},
        {"%f %s", "%f Tom"},
        {"%s %x %c", "Tom 2a C"},
        {"%s %5d|%-3c|", "Tom    42|C  |"},
        {"%8s|", "     Tom|"},
        {"%.2s %ld", "To 42"},
        {"%*s", "%*s"},                   // a width from the arguments is never read
        {"%s%", "Tom%"},
        {"trailing %", "trailing %"},
        {"%s %d %c %s %d", "Tom 42 C %s %d"},    // more conversions than arguments
        {"%99999999999d", "%99999999999d"},      // a width too large for any buffer
        {"", ""},
    };
    for (const Case& c : cases) {
        String got = format_message(c.text, {"Tom", 42, MessageArgument::character('C')});
        EXPECT_STREQ(got.c_str(), c.want) << c.text;
    }
}

TEST(FormatMessage, LongTextsAreNotCut) {
    String long_text;
    for (int i = 0; i < 50000; ++i)
        long_text.append('x');
    String got = format_message("[%s]", {long_text});
    ASSERT_EQ(got.length(), 50002);
    EXPECT_EQ(got.char_at(0), '[');
    EXPECT_EQ(got.char_at(50001), ']');
}

TEST(FormatMessage, ProductNamesWithConversionsAreCopied) {
    String got = format_message("Cannot install %s.", {"Evil %s%n%x product"});
    EXPECT_STREQ(got.c_str(), "Cannot install Evil %s%n%x product.");
    EXPECT_STREQ(format_message(nullptr, {"x"}).c_str(), "");
    EXPECT_STREQ(format_message("%s", {(const char*)nullptr}).c_str(), "");
}

// A width or precision beyond what the C library can count makes one
// library fail and another wrap it round; such a conversion is copied as
// it stands and leaves its argument to the next one, and nothing of a
// buffer the library left unwritten reaches the result.
TEST(FormatMessage, CountsBeyondTheLibrarysReachAreCopied) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"[%.2147483648s]", "[%.2147483648s]"},
        {"[%2147483648s]", "[%2147483648s]"},
        {"[%4294967296s]", "[%4294967296s]"},
        {"[%.2147483648s] %s", "[%.2147483648s] Tom"},
        {"%s [%2147483648d] %d", "Tom [%2147483648d] 42"},
        {"%s [%-2147483648d] %d", "Tom [%-2147483648d] 42"},
        {"%s %d [%4294967296c] %c", "Tom 42 [%4294967296c] C"},
        {"[%.2147483647s] [%10.2147483647s]", "[Tom] [%10.2147483647s]"},
    };
    for (const Case& c : cases) {
        String got = format_message(c.text, {"Tom", 42, MessageArgument::character('C')});
        EXPECT_STREQ(got.c_str(), c.want) << c.text;
    }
}
