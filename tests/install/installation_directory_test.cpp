// Tests of the installation directory's first check and its normal form.
#include "install/installation_directory.h"

#include <gtest/gtest.h>

TEST(InstallationDirectory, AcceptableEntries)
{
    struct Case {
        const char* entry;
        bool acceptable;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tool", true}, {"\"C:\\Tool\"", false}, {"\\\\server\\share\\Tool", true},
        {"C:\\", true}, {"App", false}, {"Tools\\App", false}, {"\\Tool", false}, {"C:Tool", false},
        {"C:\\A|B", false}, {"C:\\A:B", false}, {"C:\\A;B", false}, {"C:\\A*", false}, {"C:\\A?", false},
        {"C:/Tool", false}, {"", false}, {"1:\\Tool", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_acceptable_directory(c.entry), c.acceptable) << c.entry;
}

TEST(InstallationDirectory, NormalFormKeepsOnlyARootsBackslash)
{
    struct Case {
        const char* entry;
        const char* want;
    };
    const Case cases[] = {
        {"  C:\\Tool\\  ", "C:\\Tool"}, {"C:\\Tool", "C:\\Tool"}, {"C:\\", "C:\\"}, {" C:\\ ", "C:\\"},
        {"C:\\Tool\\\\", "C:\\Tool\\"}, {"\\\\srv\\share\\", "\\\\srv\\share"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(normalized_directory(c.entry).c_str(), c.want) << c.entry;
}
