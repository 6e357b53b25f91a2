// The padded form of a file's version text, in which versions compare as plain texts.
#include "platform/version_text.h"

#include <gtest/gtest.h>
#include <string.h>

namespace {

TEST(VersionText, PadsEveryComponent)
{
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        { "4.0.950", "0000000004.0000000000.0000000950" },
        { "1", "0000000001" },
        { "5.1.2600.0", "0000000005.0000000001.0000002600.0000000000" },
        { "1.2b", "0000000001.000000002B" },
        { "12345678901.2", "12345678901.0000000002" },
        { "1234567890.3", "1234567890.0000000003" },
        { "1..2", "0000000001.0000000000.0000000002" },
        { "3.", "0000000003.0000000000" },
        { ".7", "0000000000.0000000007" },
        { "6.0 (xp)", "0000000006.00000 (XP)" },
        { "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        String text(c.in);
        pad_version_text(text);
        EXPECT_STREQ(text.c_str(), c.want);
    }
}

// Padding exists so that a plain text comparison orders versions the way a
// numeric comparison of their components would.
TEST(VersionText, PaddedTextsCompareLikeVersions)
{
    struct Case {
        const char* older;
        const char* newer;
    };
    const Case cases[] = {
        { "4.0.950", "4.0.1111" },
        { "9.9", "10.0" },
        { "1.2.3", "1.10.0" },
        { "2.0", "2.0.1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.older << " < " << c.newer);
        String older(c.older);
        String newer(c.newer);
        pad_version_text(older);
        pad_version_text(newer);
        EXPECT_LT(strcmp(older.c_str(), newer.c_str()), 0);
        EXPECT_LT(String::compare_versions(older, newer), 0);
    }
}

}  // namespace
