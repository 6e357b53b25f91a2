// Tests of the self-removal batch text: its lines, the folders it removes, and paths with percent signs.
#include "uninstall/self_removal_batch.h"

#include <gtest/gtest.h>

TEST(SelfRemovalBatch, LinesWithAndWithoutUninstallFolder)
{
    String with_folder = self_removal_batch("C:\\Apps\\Tool\\Uninstall\\Remove.exe", "C:\\Apps\\Tool\\Uninstall",
                                            "C:\\Apps\\Tool", "C:\\Temp Dir\\QPR00001.BAT");
    EXPECT_STREQ(with_folder.c_str(),
                 ":Repeat\r\n"
                 "del \"C:\\Apps\\Tool\\Uninstall\\Remove.exe\"\r\n"
                 "if exist \"C:\\Apps\\Tool\\Uninstall\\Remove.exe\" goto Repeat\r\n"
                 "rd \"C:\\Apps\\Tool\\Uninstall\"\r\n"
                 "rd \"C:\\Apps\\Tool\"\r\n"
                 "del \"C:\\Temp Dir\\QPR00001.BAT\"\r\n");
    String without = self_removal_batch("C:\\Tool\\Remove.exe", "", "C:\\Tool", "C:\\T\\QPR1.BAT");
    EXPECT_STREQ(without.c_str(),
                 ":Repeat\r\n"
                 "del \"C:\\Tool\\Remove.exe\"\r\n"
                 "if exist \"C:\\Tool\\Remove.exe\" goto Repeat\r\n"
                 "rd \"C:\\Tool\"\r\n"
                 "del \"C:\\T\\QPR1.BAT\"\r\n");
}

// The interpreter reads %name% as a variable and drops a lone %, so every
// path arrives with its percent signs doubled, the batch's own path too.
TEST(SelfRemovalBatch, PercentSignsDoubledInEveryPath)
{
    struct Case {
        const char* path;
        const char* want;
    };
    const Case cases[] = {
        {"C:\\100%\\x", "C:\\100%%\\x"},
        {"C:\\%PATH%\\x", "C:\\%%PATH%%\\x"},
        {"C:\\%%", "C:\\%%%%"},
        {"C:\\A & B\\x", "C:\\A & B\\x"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(batch_path_text(c.path).c_str(), c.want) << c.path;
    String text = self_removal_batch("C:\\50%\\u.exe", "C:\\50%\\U", "C:\\50%", "C:\\T%\\b.bat");
    EXPECT_EQ(text.find("50%\\"), -1) << text.c_str();
    EXPECT_GE(text.find("del \"C:\\T%%\\b.bat\"\r\n"), 0) << text.c_str();
    EXPECT_GE(text.find("rd \"C:\\50%%\\U\"\r\n"), 0) << text.c_str();
}
