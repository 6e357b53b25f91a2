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
