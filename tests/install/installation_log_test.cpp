// Tests of the block one installation appends to its log.
#include "install/installation_log.h"

#include "archive/product_flags.h"
#include "install/run_state.h"

#include <gtest/gtest.h>

TEST(InstallationLog, BlockLinesByWhatTheRunKnows)
{
    RunState run;
    run.settings.product_name = "Tool";
    run.settings.install_directory = "C:\\Tools\\Tool";
    run.product_flags = Uninstallable;
    run.archive.parts.script.display_version = "1.5";
    run.install.activity_log = "Deleted file: C:\\old.txt\r\n";
    EXPECT_STREQ(installation_log_block(run, true, "3-Feb-01 4:05:06p", "Failed x\r\n\r\n").c_str(),
                 "\r\nInstallation log for: Tool\r\nInstall date: 3-Feb-01 4:05:06p\r\nInstall type: Reinstall\r\n"
                 "Install location: C:\\Tools\\Tool\r\nInstaller version: 9.2\r\nProduct version: 1.5\r\n\r\n"
                 "Deleted file: C:\\old.txt\r\n\r\nFailed x\r\n\r\n");

    // Without the uninstall record there is no install type; without a
    // version no version line; a blank activity log adds nothing.
    run.product_flags = 0;
    run.archive.parts.script.display_version = " ";
    run.install.activity_log = " \r\n";
    run.settings.product_name = "100%s %n";
    EXPECT_STREQ(installation_log_block(run, false, "d", "Done.\r\n\r\n").c_str(),
                 "\r\nInstallation log for: 100%s %n\r\nInstall date: d\r\n"
                 "Install location: C:\\Tools\\Tool\r\nInstaller version: 9.2\r\n\r\nDone.\r\n\r\n");
}

// The editor that opens the log when the shell cannot is named by its full
// path in the Windows directory, never found along the search path.
TEST(InstallationLog, EditorCommandNamesTheWindowsDirectory)
{
    struct Case {
        const char* windows;
        const char* log;
        const char* want;
    };
    const Case cases[] = {
        { "C:\\WINDOWS", "C:\\App\\Install.LOG", "C:\\WINDOWS\\notepad.exe C:\\App\\Install.LOG" },
        { "C:\\", "D:\\My App\\Install.LOG", "C:\\notepad.exe D:\\My App\\Install.LOG" },
        { "C:\\My Windows", "C:\\App\\Install.LOG", "\"C:\\My Windows\\notepad.exe\" C:\\App\\Install.LOG" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_STREQ(log_editor_command(String(c.windows), String(c.log)).c_str(), c.want);
    }
}
