// The text rules that take the running program's path apart.
#include "platform/program_path.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* path;
    const char* name;
    const char* directory;
    char drive;
};

TEST(ProgramPath, NameDirectoryAndDrive)
{
    const PathCase cases[] = {
        { "C:\\Tools\\setup.exe", "setup.exe", "C:\\Tools", 'C' },
        { "c:\\setup.exe", "setup.exe", "c:\\", 'C' },
        { "D:setup.exe", "setup.exe", "D:", 'D' },
        { "\\\\server\\share\\setup.exe", "setup.exe", "\\\\server\\share\\", 0 },
        { "\\\\server\\share\\tools\\setup.exe", "setup.exe", "\\\\server\\share\\tools", 0 },
        { "setup.exe", "setup.exe", "", 0 },
        { "", "", "", 0 },
        { "C:\\a\\b\\c\\x.exe", "x.exe", "C:\\a\\b\\c", 'C' },
        { "C:\\a\\b.exe;D:\\c\\d.exe", "d.exe", "C:\\a", 'C' },
        { "\"C:\\a;b\\x.exe\"", "x.exe\"", "\"C:\\a;b", 0 },
        { "1:\\x.exe", "x.exe", "1:\\", 0 },
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        String path(c.path);
        EXPECT_STREQ(program_name_of(path).c_str(), c.name);
        EXPECT_STREQ(program_directory_of(path).c_str(), c.directory);
        EXPECT_EQ(program_drive_of(path), c.drive);
    }
}

TEST(ProgramPath, CommandInterpreter)
{
    struct Case {
        const char* comspec;
        const char* windows;
        const char* want;
    };
    const Case cases[] = {
        { "C:\\WINDOWS\\system32\\cmd.exe", "C:\\WINDOWS", "C:\\WINDOWS\\system32\\cmd.exe" },
        { "", "C:\\WINDOWS", "C:\\WINDOWS\\command.com" },
        { " \t\r\n", "C:\\WINDOWS", "C:\\WINDOWS\\command.com" },
        { "", "C:\\", "C:\\command.com" },
        { "", "C:", "C:command.com" },
        { "C:\\Program Files\\shell.exe", "C:\\WINDOWS", "\"C:\\Program Files\\shell.exe\"" },
        { "", "C:\\My Windows", "\"C:\\My Windows\\command.com\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comspec);
        EXPECT_STREQ(command_interpreter_of(String(c.comspec), String(c.windows)).c_str(), c.want);
    }
}

}  // namespace
