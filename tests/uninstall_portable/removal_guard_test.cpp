// Tests of the guard on removals: plain directory paths, holding a location, and the protected forms.
#include "uninstall/removal_guard.h"

#include <gtest/gtest.h>

TEST(RemovalGuard, PlainDirectoryPaths)
{
    struct Case {
        const char* path;
        bool plain;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tool", true},
        {"c:/apps/tool/", true},
        {"D:\\x", true},
        {"C:\\", false},
        {"C:", false},
        {"C:/", false},
        {"Tool", false},
        {"\\Tool", false},
        {"C:Tool", false},
        {"\\\\server\\share\\tool", true},
        {"\\\\server\\share\\apps\\tool\\", true},
        {"//server/share/tool", true},
        {"\\\\server\\share\\", false},
        {"\\\\server\\share", false},
        {"\\\\server\\", false},
        {"\\\\server", false},
        {"\\\\\\share\\tool", false},
        {"\\\\server\\\\tool", false},
        {"\\\\server\\share\\..\\tool", false},
        {"\\\\server\\share\\a\\\\tool", false},
        {"\\\\.\\C:\\tool", false},
        {"\\\\?\\C:\\Windows", false},
        {"\\\\?\\UNC\\server\\share\\tool", false},
        {"\\\\..\\share\\tool", false},
        {"\\\\server\\C:\\tool", false},
        {"C:\\Apps\\..\\Windows", false},
        {"C:\\Apps\\.\\Tool", false},
        {"C:\\Apps\\\\Tool", false},
        {"C:\\Windows.", false},
        {"C:\\Windows \\x", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_plain_directory_path(c.path), c.plain) << c.path;
}

TEST(RemovalGuard, HoldingALocation)
{
    struct Case {
        const char* directory;
        const char* location;
        bool holds;
    };
    const Case cases[] = {
        {"C:\\Program Files", "C:\\Program Files", true},
        {"c:\\program files\\", "C:\\Program Files", true},
        {"C:\\Program Files", "C:\\Program Files\\Common Files", true},
        {"C:/Program Files", "C:\\Program Files\\Common Files\\", true},
        {"C:\\Program Files\\Tool", "C:\\Program Files", false},
        {"C:\\Program", "C:\\Program Files", false},
        {"C:\\Program Files Extra", "C:\\Program Files", false},
        {"C:\\users", "C:\\users\\me", true},
        {"D:\\users", "C:\\users\\me", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(directory_holds(c.directory, c.location), c.holds) << c.directory << " / " << c.location;
}

// The refusal table of a whole-tree delete, with the locations as the
// platform would list them in their long and short forms.
TEST(RemovalGuard, ProtectedFormsRefuseTheTree)
{
    Vector<String> locations;
    for (const char* l : {"C:\\windows", "C:\\Program Files", "C:\\PROGRA~1", "C:\\Program Files\\Common Files",
                          "C:\\PROGRA~1\\COMMON~1", "C:\\users\\me", "C:\\users\\me\\Desktop", "", "C:\\users",
                          "\\\\server\\home\\me\\Documents"})
        locations.append(String(l));
    struct Case {
        const char* long_form;
        const char* short_form;
        bool guarded;
    };
    const Case cases[] = {
        {"C:\\Program Files", "C:\\PROGRA~1", true},
        {"C:\\PROGRA~1", "C:\\PROGRA~1", true},
        {"C:\\Program Files\\Common Files", "C:\\PROGRA~1\\COMMON~1", true},
        {"C:\\Program Files\\Tool Kit", "C:\\PROGRA~1\\TOOLKI~1", false},
        {"C:\\WINDOWS", "C:\\WINDOWS", true},
        {"C:\\users\\me", "C:\\users\\me", true},
        {"C:\\", "C:\\", true},
        {"Tool", "Tool", true},
        {"C:\\Odd Name", "C:\\PROGRA~1", true},
        {"E:\\Tool", "E:\\Tool", false},
        {"\\\\server\\share\\Tool", "\\\\server\\share\\Tool", false},
        {"\\\\server\\share\\", "\\\\server\\share\\", true},
        {"\\\\server\\share", "\\\\server\\share", true},
        {"\\\\server\\share\\Tool", "\\\\?\\UNC\\server\\share\\Tool", true},
        {"\\\\server\\home\\me", "\\\\server\\home\\me", true},
        {"\\\\server\\home\\other", "\\\\server\\home\\other", false},
    };
    for (const Case& c : cases) {
        Vector<String> forms;
        forms.append(String(c.long_form));
        forms.append(String(c.short_form));
        EXPECT_EQ(is_guarded(forms, locations), c.guarded) << c.long_form;
    }
}
