// Tests of the shortcut phase: links made in the shell folders, read back through the shell's link object.
#include "install/shortcuts.h"

#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "install/run_state.h"
#include "platform/shell_link.h"
#include "platform/system_locations.h"
#include "tests/platform/file_system_scratch.h"
#include "tests/support/registry_scratch.h"
#include "tests/support/shell_link_reader.h"

#include <gtest/gtest.h>

namespace {

const char* const UserFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The shell folders of both kinds point into the scratch directory, so that
// the links land where the test can see them and go with it.
class Shortcuts : public ScratchTest {
protected:
    void SetUp() override
    {
        ScratchTest::SetUp();
        init_system_locations();
        const char* folders[][3] = {
            {"Desktop", "user desktop"}, {"Programs", "user programs"}, {"Startup", "user startup"},
            {"Common Desktop", "all desktop"}, {"Common Programs", "all programs"}, {"Common Startup", "all startup"},
        };
        for (auto& folder : folders) {
            HKEY root = strncmp(folder[0], "Common", 6) == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
            ASSERT_TRUE(shell_folders.set(root, UserFolders, folder[0], in_root(folder[1]).c_str()));
        }
        run.settings.product_name = "Link Test";
        run.settings.install_directory = in_root("product");
        run.install.uninstall_folder = in_root("product\\Uninstall");
        run.archive.parts.script.product_start_menu = "Quillpack\\Link Test";
        run.archive.parts.script.uninstaller_name = "Remove.exe";
        run.messages.set_count(40);
        run.messages.at(MessageUninstallShortcutName)->append(String("Remove <product>"));
        run.messages.at(MessageFailedOperation)->append(String("Failed:"));
    }

    ShortcutEntry* add_entry(const char* name, bool desktop, bool program_group, bool startup)
    {
        ShortcutEntry* s = run.install.shortcuts.push_back();
        s->name = name;
        s->desktop = desktop;
        s->program_group = program_group;
        s->startup = startup;
        s->target = in_root("product\\tool.exe");
        return s;
    }

    // What the link at the scratch-relative path holds, "target|arguments|directory|icon".
    std::string link(const char* relative)
    {
        LinkContents contents;
        if (!read_link(in_root(relative).c_str(), contents))
            return "(no link)";
        return contents.target + "|" + contents.arguments + "|" + contents.working_directory + "|" + contents.icon;
    }

    std::string path(const char* relative) { return in_root(relative).c_str(); }

    // How many files lie in the directory and below it.
    static int files_below(const String& directory)
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        int files = 0;
        do {
            if (found.cFileName[0] == '.')
                continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                files += files_below(join_path(directory, String(found.cFileName)));
            else
                ++files;
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return files;
    }

    RegistryScratch shell_folders;
    RunState run;
};

}  // namespace

TEST_F(Shortcuts, EveryPlaceOfTheCurrentUserAndTheUninstallerLinks)
{
    ShortcutEntry* tool = add_entry("Tool", true, true, false);
    tool->arguments = "/open \"%InstallDir%\\doc.txt\"";
    tool->icon = in_root("product\\Uninstall\\tool.ico");
    add_entry("Starter.lnk", false, false, true);
    run.product_flags = Uninstallable | UninstallerInProgramGroup;
    create_shortcuts(run);

    std::string tool_exe = path("product\\tool.exe"), product = path("product");
    std::string tool_link = tool_exe + "|/open \"" + product + "\\doc.txt\"|" + product + "|" +
                            path("product\\Uninstall\\tool.ico") + ",0";
    std::string remover = path("product\\Uninstall\\Remove.exe");
    struct {
        const char* link;
        std::string contents;
    } cases[] = {
        {"user desktop\\Tool.LNK", tool_link},
        {"user programs\\Quillpack\\Link Test\\Tool.LNK", tool_link},
        // A name that holds the extension already gets none.
        {"user startup\\Starter.lnk", tool_exe + "||" + product + "|" + tool_exe + ",0"},
        {"user programs\\Quillpack\\Link Test\\Remove Link Test.LNK", remover + "|/u:\"Link Test\"||" + remover + ",0"},
        {"product\\Uninstall\\Remove Link Test.LNK", remover + "|/u:\"Link Test\"||" + remover + ",0"},
    };
    String recorded;
    for (auto& c : cases) {
        EXPECT_EQ(link(c.link), c.contents) << c.link;
        recorded.append(in_root(c.link) + "\r\n");
    }
    EXPECT_STREQ(run.install.uninstall_paths.text.c_str(), recorded.c_str());
    EXPECT_EQ(link("user startup\\Starter.lnk.LNK"), "(no link)");
    EXPECT_TRUE(run.install.desktop_shortcuts_made);
    EXPECT_STREQ(run.install.failure_report.c_str(), "");
}

TEST_F(Shortcuts, AllUsersFoldersAndOneDesktopFolderRecordedOnce)
{
    run.archive.parts.script.shortcut_mode = 1;
    run.archive.parts.script.desktop_folder = "Link Test";
    add_entry("One", true, false, false);
    add_entry("Two", true, true, false);
    add_entry("Kept", true, false, true)->permanent = true;
    create_shortcuts(run);

    const char* made[] = {"all desktop\\Link Test\\One.LNK", "all desktop\\Link Test\\Two.LNK",
                          "all programs\\Quillpack\\Link Test\\Two.LNK", "all desktop\\Link Test\\Kept.LNK",
                          "all startup\\Kept.LNK"};
    for (const char* relative : made)
        EXPECT_EQ(link(relative).substr(0, path("product\\tool.exe").size()), path("product\\tool.exe")) << relative;
    // The folder once, before its first link; the permanent entry's links not at all.
    String expected = "~" + in_root("all desktop\\Link Test") + "\r\n" + in_root(made[0]) + "\r\n" +
                      in_root(made[1]) + "\r\n" + in_root(made[2]) + "\r\n";
    EXPECT_STREQ(run.install.uninstall_paths.text.c_str(), expected.c_str());
    EXPECT_EQ(link("user desktop\\Link Test\\One.LNK"), "(no link)");
    EXPECT_STREQ(run.install.failure_report.c_str(), "");
}

TEST_F(Shortcuts, ALinkThatCannotBeSavedIsReportedWithTheSystemsReason)
{
    // The desktop "folder" is a file, so neither the folder nor the link can be made.
    ASSERT_TRUE(raw_write_file(in_root("user desktop"), "not a folder"));
    add_entry("Tool", true, false, false);
    create_shortcuts(run);
    String report = run.install.failure_report;
    EXPECT_EQ(report.find((String("Failed: ") + in_root("user desktop\\Tool.LNK") + "\r\n").c_str()), 0)
        << report.c_str();
    EXPECT_GT(report.length(), (String("Failed: ") + in_root("user desktop\\Tool.LNK") + "\r\n\r\n").length());
    EXPECT_STREQ(run.install.uninstall_paths.text.c_str(), "");
}

// Wine, like the systems the engine was made for, refuses a path longer
// than MAX_PATH in its ANSI file functions with ERROR_FILENAME_EXCED_RANGE,
// so the link's folder cannot be made: the link is reported with the
// system's reason and nothing is saved under a shortened name.
TEST_F(Shortcuts, ALinkPathPastTheUsualLimitIsReportedAndNotCut)
{
    String folder(std::string(100, 'f').c_str());
    String name = folder + "\\" + folder + "\\Tool";
    add_entry(name.c_str(), true, false, false);
    create_shortcuts(run);
    String link_path = in_root("user desktop\\") + name + ".LNK";
    ASSERT_GT(link_path.length(), 260);
    String link_folder = in_root("user desktop\\") + folder + "\\" + folder;
    EXPECT_FALSE(CreateDirectoryA(link_folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILENAME_EXCED_RANGE);

    EXPECT_EQ(link(("user desktop\\" + name + ".LNK").c_str()), "(no link)");
    String want = "Failed: " + link_path + "\r\nFile name is too long.\r\n\r\n";
    EXPECT_STREQ(run.install.failure_report.c_str(), want.c_str());
    EXPECT_STREQ(run.install.uninstall_paths.text.c_str(), "");
    EXPECT_EQ(files_below(in_root("user desktop")), 0);
}
