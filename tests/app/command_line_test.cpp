// The command-line grammar: every option, its value rules, errors and the word limit.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* in;
    bool automatic;
    bool uninstall;
    const char* directory;  // null: not given
    const char* product;    // null: not given
    const char* run;
};

TEST(CommandLine, OptionsAndValues)
{
    const Case cases[] = {
        { "", false, false, nullptr, nullptr, "" },
        { "   \t\r\n ", false, false, nullptr, nullptr, "" },
        { "/a", true, false, nullptr, nullptr, "" },
        { "/A", true, false, nullptr, nullptr, "" },
        { "-a", true, false, nullptr, nullptr, "" },
        { "/d:\"C:\\My Dir\"", false, false, "C:\\My Dir", nullptr, "" },
        { "/D:C:\\Tools", false, false, "C:\\Tools", nullptr, "" },
        { "/d:", false, false, "", nullptr, "" },
        { "/n:\"A\"\"B\"", false, false, nullptr, "A\"B", "" },
        { "-N:\"Big Product\"", false, false, nullptr, "Big Product", "" },
        { "/u:\"Big Product\"", false, true, nullptr, "Big Product", "" },
        { "/n:Prod /u", false, true, nullptr, "Prod", "" },
        { "/uninstall", false, true, nullptr, nullptr, "" },
        { "-UNINSTALL /n:x", false, true, nullptr, "x", "" },
        { "/r:\"C:\\App\\run.exe\"", false, false, nullptr, nullptr, "C:\\App\\run.exe" },
        { "/R:\"notepad.exe", false, false, nullptr, nullptr, "notepad.exe" },
        { "/", false, false, nullptr, nullptr, "" },
        { "- /a", true, false, nullptr, nullptr, "" },
        { "/n:first /n:second", false, false, nullptr, "second", "" },
        { "/a /d:\"C:\\x y\" /n:p /r:\"z\"", true, false, "C:\\x y", "p", "z" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        CommandLine line;
        EXPECT_STREQ(parse_command_line(String(c.in), line).c_str(), "");
        EXPECT_EQ(line.automatic, c.automatic);
        EXPECT_EQ(line.uninstall, c.uninstall);
        EXPECT_EQ(line.has_directory, c.directory != nullptr);
        EXPECT_STREQ(line.directory.c_str(), c.directory ? c.directory : "");
        EXPECT_EQ(line.has_product_name, c.product != nullptr);
        EXPECT_STREQ(line.product_name.c_str(), c.product ? c.product : "");
        EXPECT_STREQ(line.run_afterwards.c_str(), c.run);
    }
}

// The administrators' options: where the log goes and which exit codes.
TEST(CommandLine, AdministratorOptions)
{
    struct AdminCase {
        const char* in;
        const char* log;
        bool exit_codes;
    };
    const AdminCase cases[] = {
        { "/a", "", false },
        { "/x", "", true },
        { "-X /a", "", true },
        { "/l:\"C:\\Logs\\setup log.txt\"", "C:\\Logs\\setup log.txt", false },
        { "/L:C:\\setup.log /x", "C:\\setup.log", true },
        { "/l:first /l:second", "second", false },
        { "/l:", "", false },
    };
    for (const AdminCase& c : cases) {
        SCOPED_TRACE(c.in);
        CommandLine line;
        EXPECT_STREQ(parse_command_line(String(c.in), line).c_str(), "");
        EXPECT_STREQ(line.log_file.c_str(), c.log);
        EXPECT_EQ(line.deployment_exit_codes, c.exit_codes);
    }
}

TEST(CommandLine, Errors)
{
    struct ErrorCase {
        const char* in;
        const char* want;
    };
    const ErrorCase cases[] = {
        { "foo", "Unexpected command line parameter:\nfoo" },
        { "/a C:\\setup", "Unexpected command line parameter:\nC:\\setup" },
        { "\"/a\"", "Unexpected command line parameter:\n\"/a\"" },
        { "/xx", "Illegal command line atom:\nxx" },
        { "/l", "Illegal command line atom:\nl" },
        { "/ab", "Illegal command line atom:\nab" },
        { "-d", "Illegal command line atom:\nd" },
        { "/r:prog.exe", "Illegal command line atom:\nr:prog.exe" },
        { "/n:\"two words\" /?", "Illegal command line atom:\n?" },
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.in);
        CommandLine line;
        EXPECT_STREQ(parse_command_line(String(c.in), line).c_str(), c.want);
    }
}

// Builds n words: n - 1 harmless "/a" words and a last word.
static String words(int n, const char* last)
{
    String text;
    for (int i = 1; i < n; ++i)
        text.append("/a ");
    text.append(last);
    return text;
}

TEST(CommandLine, OnlyTheFirstNineteenWordsCount)
{
    CommandLine line;
    EXPECT_STREQ(parse_command_line(words(19, "junk"), line).c_str(), "Unexpected command line parameter:\njunk");
    CommandLine ignored;
    EXPECT_STREQ(parse_command_line(words(20, "junk"), ignored).c_str(), "");
    CommandLine late;
    EXPECT_STREQ(parse_command_line(words(25, "/n:late"), late).c_str(), "");
    EXPECT_FALSE(late.has_product_name);
    CommandLine in_time;
    EXPECT_STREQ(parse_command_line(words(19, "/n:\"in time\""), in_time).c_str(), "");
    EXPECT_STREQ(in_time.product_name.c_str(), "in time");
}

TEST(CommandLine, ArgumentsFollowTheProgramName)
{
    const struct {
        const char* command_line;
        const char* arguments;
    } cases[] = {
        { "setup.exe", "" },
        { "setup.exe /a", "/a" },
        { "setup.exe \t\r\n /a /d:\"C:\\X Y\"", "/a /d:\"C:\\X Y\"" },
        { "\"C:\\Program Files\\setup.exe\" /u:\"Big Product\"", "/u:\"Big Product\"" },
        { "\"C:\\Program Files\\setup.exe\"/a", "" },
        { "C:\\My\" \"Dir\\setup.exe /a", "/a" },
        { "\"C:\\Unclosed quote\\setup.exe /a", "" },
        { "C:\\\xdc" "bung\\setup.exe /a", "/a" },
        { "", "" },
        { "  ", "" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(arguments_after_program_name(c.command_line), c.arguments) << c.command_line;
}

TEST(CommandLine, UsageTextNamesTheProgram)
{
    String text = usage_text("Product name required", "setup.exe");
    EXPECT_STREQ(text.c_str(),
        "Product name required\n\nUsage:\nsetup.exe [/a] [/d:\"dir\"] [/n:\"name\"] [/u:\"name\"] [/r:\"program\"] [/l:\"file\"] [/x]\n\n"
        "/a                  \tAutomatic mode\n/d:\"dir\"        \tOverride installation directory\n"
        "/n:\"name\"\tOverride product name\n/u:\"name\"\tUninstall product by name\r\n"
        "/r:\"program\"\tRun the specified program after a successful installation\n"
        "/l:\"file\"\tAppend the log of the run to the file\n"
        "/x\tExit with 0, 3010, 1641, 1602 or 1603 instead of 1");
}

}  // namespace
