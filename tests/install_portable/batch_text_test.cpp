// Tests of the batch file's text: escaped SET values, the PAUSE rule, line ends, the interpreter's command line.
#include "install/batch_text.h"

#include <gtest/gtest.h>

TEST(BatchText, ValuesReachTheEnvironmentExactly)
{
    struct Case {
        const char* value;
        bool cmd;
        const char* want;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Tool", true, "C:\\Program Files\\Tool"},
        {"C:\\A & B 100%", true, "C:\\A ^& B 100%%"},
        {"C:\\A & B 100%", false, "C:\\A & B 100%%"},
        {"Tom & Jerry^s %PATH%", true, "Tom ^& Jerry^^s %%PATH%%"},
        {"x^y", false, "x^y"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(escaped_batch_value(c.value, c.cmd).c_str(), c.want) << c.value;
}

TEST(BatchText, SetLinesThenTheTextWithCrLf)
{
    BatchSetting settings[] = {{"InstallDir", "C:\\A & B"}, {"InstallDrive", "C:"}, {"InstallerDrive", ""}};
    EXPECT_STREQ(batch_content(settings, 3, "echo one\npause\necho two", false, true).c_str(),
                 "@echo off\r\nSET InstallDir=C:\\A ^& B\r\nSET InstallDrive=C:\r\nSET InstallerDrive=\r\n"
                 "echo one\r\npause\r\necho two");
    EXPECT_STREQ(batch_content(settings, 0, "a\r\nb\rc\n", false, true).c_str(), "@echo off\r\na\r\nb\r\nc\r\n");
}

TEST(BatchText, AutomaticModeDropsOnlyPauseLines)
{
    const char* text = "echo start\npause\n@PAUSE\n  @ pause  \necho pause\npaused\n@@pause\r\nend";
    EXPECT_STREQ(batch_content(nullptr, 0, text, true, true).c_str(),
                 "@echo off\r\necho start\r\necho pause\r\npaused\r\n@@pause\r\nend\r\n");
}

TEST(BatchText, BlankTexts)
{
    EXPECT_TRUE(is_blank_batch(""));
    EXPECT_TRUE(is_blank_batch(" \r\n\t\n"));
    EXPECT_FALSE(is_blank_batch("\n:\n"));
}

// The interpreter as start-up leaves it (quoted when its path holds a
// blank) decides both the quoting of the batch's path and the escaping of
// the SET values: cmd.exe gets the path quoted twice and "^&" for '&',
// command.com one pair of quotes and the '&' as it is.
TEST(BatchText, TheInterpretersFileNameChoosesQuotingAndEscaping)
{
    struct Case {
        const char* interpreter;
        bool cmd;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\system32\\cmd.exe", true},
        {"C:\\WINDOWS\\system32\\CMD.EXE", true},
        {"\"C:\\Program Files\\Shell\\cmd.exe\"", true},
        {"\"C:\\Program Files\\Shell\\Cmd.Exe\"", true},
        {"cmd.exe", true},
        {"\"cmd.exe\"", true},
        {"C:cmd.exe", true},
        {"C:\\WINDOWS\\COMMAND.COM", false},
        {"C:\\WINDOWS\\command.com", false},
        {"\"C:\\My Windows\\command.com\"", false},
        {"C:\\Tools\\mycmd.exe", false},
        {"\"C:\\My Tools\\xcmd.exe\"", false},
        {"C:\\cmd.exe\\command.com", false},
    };
    const String batch = "C:\\A & B\\QPKUBAT.BAT";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interpreter);
        String interpreter(c.interpreter);
        EXPECT_EQ(is_cmd_interpreter(interpreter), c.cmd);
        String want = interpreter + (c.cmd ? " /e:5000 /c \"\"C:\\A & B\\QPKUBAT.BAT\"\""
                                           : " /e:5000 /c \"C:\\A & B\\QPKUBAT.BAT\"");
        EXPECT_STREQ(interpreter_command_line(interpreter, batch).c_str(), want.c_str());
        BatchSetting settings[] = {{"InstallDir", "C:\\A & B"}};
        EXPECT_STREQ(batch_content(settings, 1, "", false, is_cmd_interpreter(interpreter)).c_str(),
                     c.cmd ? "@echo off\r\nSET InstallDir=C:\\A ^& B\r\n" : "@echo off\r\nSET InstallDir=C:\\A & B\r\n");
    }
}
