// The expansion rule of the script's %Name% variables, over a table of tokens and values.
#include "install/variable_expansion.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* in;
    const char* want;
};

// A table shaped like the engine's: installation directory and drive first,
// the program files directory before the start menu's Programs folder.
struct Table {
    VariableBinding bindings[5] = {
        { "%InstallDir%", String("D:\\Apps\\Tool") },
        { "%InstallDrive%", String("D:") },
        { "%ProgramsDir%", String("C:\\Program Files") },
        { "%SMProgramsDir%", String("C:\\Menu\\Programs") },
        { "%WinDir%", String("C:\\WINDOWS") },
    };
};

void expect_expansions(const VariableBinding* table, int32_t count, const Case* cases, int n)
{
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].in);
        String text(cases[i].in);
        expand_variable_bindings(text, table, count);
        EXPECT_STREQ(text.c_str(), cases[i].want);
    }
}

TEST(VariableExpansion, TokensInAnyLetterCase)
{
    Table t;
    const Case cases[] = {
        { "%installdir%\\bin", "D:\\Apps\\Tool\\bin" },
        { "%INSTALLDIR%\\bin", "D:\\Apps\\Tool\\bin" },
        { "%InstallDir%\\bin", "D:\\Apps\\Tool\\bin" },
        { "%iNsTaLlDrIvE%\\x", "D:\\x" },
        { "run %windir%\\notepad.exe", "run C:\\WINDOWS\\notepad.exe" },
    };
    expect_expansions(t.bindings, 5, cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableExpansion, EveryOccurrenceLeftToRight)
{
    Table t;
    const Case cases[] = {
        { "%InstallDir%%InstallDir%", "D:\\Apps\\ToolD:\\Apps\\Tool" },
        { "%InstallDir%;%installdir%;%WinDir%", "D:\\Apps\\Tool;D:\\Apps\\Tool;C:\\WINDOWS" },
        { "%InstallDrive%%InstallDir%", "D:D:\\Apps\\Tool" },
    };
    expect_expansions(t.bindings, 5, cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableExpansion, TextThatFormsNoTokenStaysAsItIs)
{
    Table t;
    const Case cases[] = {
        { "%Colour%", "%Colour%" },
        { "%Colour%\\%WinDir%", "%Colour%\\C:\\WINDOWS" },
        { "100%", "100%" },
        { "%", "%" },
        { "%InstallDir", "%InstallDir" },
        { "InstallDir%", "InstallDir%" },
        { "%Install Dir%", "%Install Dir%" },
        { "no variables here", "no variables here" },
        { "", "" },
    };
    expect_expansions(t.bindings, 5, cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableExpansion, ProgramsDirIsNotTheStartMenuProgramsFolder)
{
    Table t;
    const Case cases[] = {
        { "%ProgramsDir%", "C:\\Program Files" },
        { "%SMProgramsDir%", "C:\\Menu\\Programs" },
        { "%SMProgramsDir%|%ProgramsDir%", "C:\\Menu\\Programs|C:\\Program Files" },
        { "%smprogramsdir%\\%programsdir%", "C:\\Menu\\Programs\\C:\\Program Files" },
    };
    expect_expansions(t.bindings, 5, cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableExpansion, EmptyValueRemovesTheToken)
{
    VariableBinding table[] = {
        { "%InstallDrive%", String() },
        { "%SharedDir%", String() },
    };
    const Case cases[] = {
        { "%InstallDrive%\\x", "\\x" },
        { "[%SharedDir%][%shareddir%]", "[][]" },
    };
    expect_expansions(table, 2, cases, sizeof cases / sizeof cases[0]);
}

// The order of the table is part of the rule: a later variable's token inside
// an earlier value is expanded, an earlier one inside a later value is not,
// and a value is never scanned again for its own token.
TEST(VariableExpansion, TableOrderDecidesNestedTokens)
{
    VariableBinding table[] = {
        { "%A%", String("<%B%|%A%>") },
        { "%B%", String("[%A%]") },
    };
    const Case cases[] = {
        { "%A%", "<[%A%]|%A%>" },
        { "%B%", "[%A%]" },
        { "%a%%b%", "<[%A%]|%A%>[%A%]" },
    };
    expect_expansions(table, 2, cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableExpansion, OverlappingOccurrencesAreTakenWithoutOverlap)
{
    // "%X%X%" holds "%X%" once at 0; the match at 2 would reuse its '%'.
    VariableBinding table[] = { { "%X%", String("1") } };
    const Case cases[] = {
        { "%X%X%", "1X%" },
        { "%%X%%", "%1%" },
    };
    expect_expansions(table, 1, cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableExpansion, DriveOfPath)
{
    struct DriveCase {
        const char* path;
        const char* with_colon;
        const char* bare;
    };
    const DriveCase cases[] = {
        { "D:\\Apps\\Tool", "D:", "D" },
        { "e:\\setup.exe", "E:", "E" },
        { "z:", "Z:", "Z" },
        { "\\\\server\\share\\dir", "", "" },
        { "Apps\\Tool", "", "" },
        { "1:\\x", "", "" },
        { ":\\x", "", "" },
        { "C", "", "" },
        { "", "", "" },
        { "\xC4:\\x", "", "" },
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(drive_of_path(String(c.path), true).c_str(), c.with_colon);
        EXPECT_STREQ(drive_of_path(String(c.path), false).c_str(), c.bare);
    }
}

}  // namespace
