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

// Names the system would resolve or drop lead elsewhere than the text says,
// past the checks for a root and for the program files directory, so the
// first check refuses them; one trailing separator is only a way of writing.
TEST(InstallationDirectory, OnlyPlainNamesAreAcceptable)
{
    struct Case {
        const char* entry;
        bool acceptable;
    };
    const Case cases[] = {
        {"C:\\Tool\\", true},
        {"C:\\Tool\\ ", true},
        {"C:\\Program Files\\Tool Kit", true},
        {"C:\\.Tool\\v1.2", true},
        {"\\\\server\\share\\Tool", true},
        {"\\\\server\\share\\", true},
        {"C:\\\\", false},
        {"C:\\\\Tool", false},
        {"C:\\Tool\\\\", false},
        {"C:\\Tool\\\\Sub", false},
        {"C:\\.", false},
        {"C:\\.\\", false},
        {"C:\\..", false},
        {"C:\\Program Files\\.", false},
        {"C:\\Program Files\\..", false},
        {"C:\\Program Files\\Tool\\..", false},
        {"C:\\Program Files\\.\\Tool", false},
        {"C:\\Program Files.", false},
        {"C:\\Program Files \\Tool", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\server\\\\Tool", false},
        {"\\\\server\\share\\..", false},
        {"\\\\..\\share\\Tool", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_acceptable_directory(c.entry), c.acceptable) << c.entry;
}

// Without the dialog there is no question about a root, so a root is
// refused with the first check.
TEST(InstallationDirectory, UnaskedEntriesMustNotBeARoot)
{
    struct Case {
        const char* entry;
        bool acceptable;
    };
    const Case cases[] = {
        {"C:\\Tool", true}, {"\\\\server\\share\\Tool", true}, {"C:\\", false}, {"D:\\ ", false},
        {"\\\\server\\share", false}, {"\\\\server\\share\\", false}, {"C:\\\\", false}, {"C:\\.", false},
        {"Tool", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_acceptable_unasked_directory(c.entry), c.acceptable) << c.entry;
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
