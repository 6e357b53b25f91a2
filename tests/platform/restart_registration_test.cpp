// Tests of the restart registrations: the wininit.ini entry text and the registration of a replacement.
#include "platform/restart_registration.h"

#include "platform/file.h"
#include "platform/file_attributes.h"
#include "platform/file_functions.h"
#include "tests/platform/file_scratch.h"

#include <gtest/gtest.h>

TEST(RenameEntry, GoesRightAfterTheHeadingOrIntoANewSection)
{
    struct Case {
        const char* content;
        const char* want;
    };
    const Case cases[] = {
        {"", "\r\n[rename]\r\nC:\\T=C:\\N"},
        {"[boot]\r\nx=1", "[boot]\r\nx=1\r\n[rename]\r\nC:\\T=C:\\N"},
        {"[boot]\r\nx=1\r\n", "[boot]\r\nx=1\r\n[rename]\r\nC:\\T=C:\\N"},
        {"[boot]\nx=1\n", "[boot]\nx=1\n[rename]\r\nC:\\T=C:\\N"},
        {"[Rename]\r\nNUL=C:\\OLD\r\n", "[Rename]\r\nC:\\T=C:\\N\r\nNUL=C:\\OLD\r\n"},
        {"[a]\r\n[RENAME]", "[a]\r\n[RENAME]\r\nC:\\T=C:\\N"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(with_rename_entry(c.content, "C:\\T", "C:\\N").c_str(), c.want) << c.content;
}

class RestartRegistration : public FileScratch {};

TEST_F(RestartRegistration, RefusesWhatCannotWork)
{
    String target = in_root("target.txt");
    String missing = in_root("missing.txt");
    ASSERT_TRUE(raw_write_file(target, "old"));
    EXPECT_FALSE(replace_at_restart("", target));
    EXPECT_FALSE(replace_at_restart(target, ""));
    EXPECT_FALSE(replace_at_restart(target, target));
    EXPECT_FALSE(replace_at_restart(missing, target));
    EXPECT_FALSE(add_rename_entry(" ", "x"));
    EXPECT_FALSE(add_rename_entry("x", ""));
    String content;
    EXPECT_EQ(read_file(target.c_str(), content), OpenSucceeded);
    EXPECT_STREQ(content.c_str(), "old");
}

TEST_F(RestartRegistration, ARegisteredReplacementLeavesTheTargetInPlace)
{
    // The product's file stays usable under its own name until the restart
    // puts the new one in its place; only a read-only mark, which would stop
    // the replacement, goes.
    String target = in_root("a long target name.txt");
    String fresh = in_root("fresh.tmp");
    ASSERT_TRUE(raw_write_file(target, "old"));
    ASSERT_TRUE(raw_write_file(fresh, "new"));
    ASSERT_TRUE(set_attributes(target, AttributeReadOnly));
    EXPECT_TRUE(replace_at_restart(fresh, target));
    EXPECT_TRUE(raw_exists(fresh));
    String content;
    EXPECT_EQ(read_file(target.c_str(), content), OpenSucceeded);
    EXPECT_STREQ(content.c_str(), "old");
    EXPECT_EQ(get_attributes(target) & AttributeReadOnly, 0u);
}
