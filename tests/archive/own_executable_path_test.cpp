// The own executable's path taken from the process command line.
#include "archive/own_executable_path.h"

#include <gtest/gtest.h>

namespace {

// A leading quote makes the path run to the closing quote or the end of the line, with a doubled
// quote standing for one; without it the path ends at a blank. A name lacking a dot gains ".EXE";
// the dot in "dir.v2" does not count. An empty path stays empty.
TEST(OwnExecutablePath, FromCommandLines)
{
    struct Case { const char* line; const char* want; };
    const Case cases[] = {
        {"C:\\Setup\\setup.exe /a", "C:\\Setup\\setup.exe"},
        {"\"C:\\Program Files\\My Setup\\setup.exe\" /d:\"x y\"", "C:\\Program Files\\My Setup\\setup.exe"},
        {" \t\r\n\"C:\\a b\\s.exe\"", "C:\\a b\\s.exe"},
        {"setup /a", "setup.EXE"},
        {"C:\\dir.v2\\setup", "C:\\dir.v2\\setup.EXE"},
        {"\"C:\\dir.v2\\my setup\" -a", "C:\\dir.v2\\my setup.EXE"},
        {"\"C:\\say \"\"hi\"\".exe\"", "C:\\say \"hi\".exe"},
        {"\"C:\\unterminated\\s.exe", "C:\\unterminated\\s.exe"},
        {"setup.exe", "setup.exe"},
        {"", ""},
        {"   ", ""},
        {"\"\" /a", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(own_executable_path(String(c.line)).c_str(), c.want) << c.line;
}

}  // namespace
