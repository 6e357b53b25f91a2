// The text rules that take the running program's path apart.
#include "platform/program_path.h"

#include <gtest/gtest.h>

namespace {

// One path with the three parts expected from it. A drive of 0 means that the path names no drive
// letter.
struct PathCase {
    const char* path;
    const char* name;
    const char* directory;
    char drive;
};

TEST(ProgramPath, NameDirectoryAndDrive)
{
    // A root keeps its backslash: "c:\setup.exe" gives "c:\", but "C:\Tools\setup.exe" gives
    // "C:\Tools", and the root of a network share follows the same rule. The drive comes back in
    // upper case, and only a letter in first place counts, so "1:" and a leading quote give 0.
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
        // With two paths joined by a semicolon the parts come from different ends: the name is
        // "d.exe" from the last path, the directory "C:\a" from the first. Inside quotes the
        // semicolon belongs to the folder name.
        EXPECT_STREQ(program_name_of(path).c_str(), c.name);
        EXPECT_STREQ(program_directory_of(path).c_str(), c.directory);
        EXPECT_EQ(program_drive_of(path), c.drive);
    }
}

// Only a full path in COMSPEC is taken; anything the platform would look
// for along its search path, which starts beside the installer, is replaced
// by the system's own interpreter of the family.
TEST(ProgramPath, CommandInterpreter)
{
    // The inputs are passed in as texts, so both families can be checked on one machine; nt
    // chooses between them.
    struct Case {
        const char* comspec;
        const char* windows;
        bool nt;
        const char* want;
    };
    // Used for the NT fallback, cmd.exe; the 9x fallback, command.com, is looked for in the
    // Windows directory.
    const char* const system = "C:\\WINDOWS\\system32";
    // Blanks around COMSPEC are trimmed before it is judged, and a value that is itself quoted
    // does not count as a full path. The result gets quotes only when it contains a space. Joining
    // adds no second backslash after "C:\" and none after "C:", which gives "C:command.com".
    const Case cases[] = {
        { "C:\\WINDOWS\\system32\\cmd.exe", "C:\\WINDOWS", true, "C:\\WINDOWS\\system32\\cmd.exe" },
        { "C:\\WINDOWS\\COMMAND.COM", "C:\\WINDOWS", false, "C:\\WINDOWS\\COMMAND.COM" },
        { " C:\\Tools\\shell.exe\t", "C:\\WINDOWS", true, "C:\\Tools\\shell.exe" },
        { "\\\\server\\tools\\shell.exe", "C:\\WINDOWS", false, "\\\\server\\tools\\shell.exe" },
        { "", "C:\\WINDOWS", false, "C:\\WINDOWS\\command.com" },
        { "", "C:\\WINDOWS", true, "C:\\WINDOWS\\system32\\cmd.exe" },
        { " \t\r\n", "C:\\WINDOWS", false, "C:\\WINDOWS\\command.com" },
        { " \t\r\n", "C:\\WINDOWS", true, "C:\\WINDOWS\\system32\\cmd.exe" },
        { "cmd.exe", "C:\\WINDOWS", true, "C:\\WINDOWS\\system32\\cmd.exe" },
        { "command.com", "C:\\WINDOWS", false, "C:\\WINDOWS\\command.com" },
        { "C:cmd.exe", "C:\\WINDOWS", true, "C:\\WINDOWS\\system32\\cmd.exe" },
        { "\\cmd.exe", "C:\\WINDOWS", true, "C:\\WINDOWS\\system32\\cmd.exe" },
        { "..\\shell\\cmd.exe", "C:\\WINDOWS", false, "C:\\WINDOWS\\command.com" },
        { "\"C:\\Program Files\\shell.exe\"", "C:\\WINDOWS", true, "C:\\WINDOWS\\system32\\cmd.exe" },
        { "", "C:\\", false, "C:\\command.com" },
        { "", "C:", false, "C:command.com" },
        { "C:\\Program Files\\shell.exe", "C:\\WINDOWS", true, "\"C:\\Program Files\\shell.exe\"" },
        { "", "C:\\My Windows", false, "\"C:\\My Windows\\command.com\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.comspec << (c.nt ? " (NT)" : " (9x)"));
        EXPECT_STREQ(command_interpreter_of(String(c.comspec), String(c.windows), String(system), c.nt).c_str(), c.want);
    }
    // Only the system directory has a space here, so the quotes show that the NT fallback is built
    // from it and quoted like the others.
    EXPECT_STREQ(command_interpreter_of(String(""), String("C:\\WINDOWS"), String("C:\\My System"), true).c_str(),
                 "\"C:\\My System\\cmd.exe\"");
}

}  // namespace
