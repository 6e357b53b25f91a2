// Tests of the PATH line in autoexec.bat's text: added once, removed whole, never a longer entry.
#include "install/path_line.h"

#include <gtest/gtest.h>

// Each text is extended twice with the same line: the first call must change it and return true,
// the second must return false and leave it alone.
TEST(PathLine, AddedOnceAfterALineEnd)
{
    String line = path_line("C:\\PROGRA~1\\TOOL");
    EXPECT_STREQ(line.c_str(), "PATH=%PATH%;C:\\PROGRA~1\\TOOL\r\n");
    struct Case {
        const char* text;
        const char* want;
    };
    // The new line needs a line end before it: a bare "\n" is enough, but an empty text also gets
    // a leading "\r\n".
    const Case cases[] = {
        {"", "\r\nPATH=%PATH%;C:\\PROGRA~1\\TOOL\r\n"},
        {"@ECHO OFF", "@ECHO OFF\r\nPATH=%PATH%;C:\\PROGRA~1\\TOOL\r\n"},
        {"@ECHO OFF\r\n", "@ECHO OFF\r\nPATH=%PATH%;C:\\PROGRA~1\\TOOL\r\n"},
        {"@ECHO OFF\n", "@ECHO OFF\nPATH=%PATH%;C:\\PROGRA~1\\TOOL\r\n"},
    };
    for (const Case& c : cases) {
        String text = c.text;
        EXPECT_TRUE(add_path_line(text, line)) << c.text;
        EXPECT_STREQ(text.c_str(), c.want) << c.text;
        EXPECT_FALSE(add_path_line(text, line));
        EXPECT_STREQ(text.c_str(), c.want);
    }
    // Letter case doesn't count when looking for an existing line, so this one blocks a second
    // entry.
    String present = "path=%path%;c:\\progra~1\\tool\r\n";
    EXPECT_FALSE(add_path_line(present, line));
}

TEST(PathLine, RemovalTakesOnlyTheProductsLine)
{
    String line = path_line("C:\\TOOL");
    struct Case {
        const char* text;
        bool removed;
        const char* want;
    };
    // A match must end at a line end or the end of the text, so "C:\TOOL" never cuts into
    // "C:\TOOL2", and the search goes on past that longer entry. With a bare "\n" only the line's
    // text goes, leaving "A\r\n\nB".
    const Case cases[] = {
        {"A\r\nPATH=%PATH%;C:\\TOOL\r\nB\r\n", true, "A\r\nB\r\n"},
        {"A\r\nPATH=%PATH%;C:\\TOOL", true, "A\r\n"},
        {"A\r\npath=%path%;c:\\tool\nB", true, "A\r\n\nB"},
        {"PATH=%PATH%;C:\\TOOL2\r\n", false, "PATH=%PATH%;C:\\TOOL2\r\n"},
        {"PATH=%PATH%;C:\\TOOL2\r\nPATH=%PATH%;C:\\TOOL", true, "PATH=%PATH%;C:\\TOOL2\r\n"},
        {"PATH=%PATH%;C:\\TOOL2", false, "PATH=%PATH%;C:\\TOOL2"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        String text = c.text;
        EXPECT_EQ(remove_path_line(text, line), c.removed) << c.text;
        EXPECT_STREQ(text.c_str(), c.want) << c.text;
    }
}
