// Tests of the batch file's text: escaped SET values, the PAUSE rule, line ends, the interpreter's command line.
#include "install/batch_text.h"

#include <gtest/gtest.h>

TEST(BatchText, ValuesReachTheEnvironmentExactly)
{
    struct Case {
        const char* value;
        bool nt;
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
        EXPECT_STREQ(escaped_batch_value(c.value, c.nt).c_str(), c.want) << c.value;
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

TEST(BatchText, CmdGetsTheQuotedPathQuotedAgain)
{
    EXPECT_STREQ(interpreter_command_line("C:\\WINDOWS\\system32\\CMD.EXE", "C:\\A & B\\QPKUBAT.BAT").c_str(),
                 "C:\\WINDOWS\\system32\\CMD.EXE /e:5000 /c \"\"C:\\A & B\\QPKUBAT.BAT\"\"");
    EXPECT_STREQ(interpreter_command_line("C:\\WINDOWS\\COMMAND.COM", "C:\\TOOL\\QPKUBAT.BAT").c_str(),
                 "C:\\WINDOWS\\COMMAND.COM /e:5000 /c \"C:\\TOOL\\QPKUBAT.BAT\"");
}
