// Tests of removing what the path list names: files kept and reported, directory walks and where they stop.
#include "uninstall/path_removal.h"

#include "install/run_state.h"
#include "platform/file_system.h"
#include "platform/system_locations.h"
#include "tests/platform/file_system_scratch.h"
#include "tests/support/registry_scratch.h"

namespace {

class PathRemoval : public ScratchTest {
protected:
    void SetUp() override
    {
        init_system_locations();
        ScratchTest::SetUp();
        run.settings.product_name = "Removal Test";
        Array<String>* row = run.messages.at_grow(59);
        *row->at_grow(1) = "Not removed:";
    }

    String line(const char* kind, const char* name) const { return String(kind) + in_root(name) + "\r\n"; }

    RunState run;
    Vector<String> none;
};

}  // namespace

// The walk stops at the installation directory however it is written: in
// another letter case or with a trailing backslash.
TEST_F(PathRemoval, WalkStopsAtTheInstallationDirectoryAsAPath)
{
    const char* const spellings[] = {"", "\\"};
    for (const char* ending : spellings) {
        ASSERT_TRUE(create_directories(in_root("Outer\\Inst\\a\\b")));
        ASSERT_TRUE(create_directories(in_root("Outer\\Inst\\c")));
        String install = in_root("OUTER\\INST") + ending;
        run.settings.install_directory = install;
        remove_listed_paths(run, line("~", "Outer\\Inst\\a\\b") + line("~", "Outer\\Inst\\c"), none);
        EXPECT_FALSE(raw_exists(in_root("Outer\\Inst\\a"))) << install.c_str();
        EXPECT_FALSE(raw_exists(in_root("Outer\\Inst\\c"))) << install.c_str();
        EXPECT_TRUE(raw_exists(in_root("Outer\\Inst"))) << install.c_str();
        raw_remove_tree(in_root("Outer"));
    }
}

// Emptied parents go up to a protected location, which stays although it
// is empty, and so does everything above it.
TEST_F(PathRemoval, WalkStopsAtAProtectedLocation)
{
    ASSERT_TRUE(create_directories(in_root("Above\\Guarded\\x\\y")));
    run.settings.install_directory = in_root("Elsewhere");
    Vector<String> guarded;
    guarded.append(in_root("Above\\Guarded"));
    remove_listed_paths(run, line("~", "Above\\Guarded\\x\\y"), guarded);
    EXPECT_FALSE(raw_exists(in_root("Above\\Guarded\\x")));
    EXPECT_TRUE(raw_exists(in_root("Above\\Guarded")));
    EXPECT_TRUE(raw_exists(in_root("Above")));
    EXPECT_TRUE(is_protected_directory(in_root("Above"), guarded));
    EXPECT_FALSE(is_protected_directory(in_root("Above\\Guarded\\z"), guarded));
    EXPECT_TRUE(is_protected_directory(String("relative\\dir"), none));
}

// A file that cannot be deleted is reported with message 58 and recorded
// again; a missing one and a deleted one are not; files go before the
// directories that held them.
TEST_F(PathRemoval, FilesThatStayAreReportedAndRecordedAgain)
{
    ASSERT_TRUE(create_directories(in_root("Inst\\sub")));
    ASSERT_TRUE(raw_write_file(in_root("Inst\\sub\\free.txt"), "free"));
    ASSERT_TRUE(raw_write_file(in_root("Inst\\busy.txt"), "busy"));
    run.settings.install_directory = in_root("Inst");
    HANDLE busy = CreateFileA(in_root("Inst\\busy.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    String paths = line("~", "Inst\\sub") + line("", "Inst\\sub\\free.txt") + "\r\n" + line("", "Inst\\busy.txt") +
                   line("", "Inst\\missing.txt") + line("", "Inst\\sub\\free.txt");
    remove_listed_paths(run, paths, none);
    CloseHandle(busy);
    EXPECT_FALSE(raw_exists(in_root("Inst\\sub")));
    EXPECT_TRUE(raw_exists(in_root("Inst\\busy.txt")));
    String report = "Not removed: " + in_root("Inst\\busy.txt") + "\r\n";
    EXPECT_STREQ(run.uninstall.failure_report.c_str(), report.c_str());
    EXPECT_STREQ(run.uninstall.remaining.text.c_str(), line("", "Inst\\busy.txt").c_str());
}

// The programs folder is a scratch folder here. A blank menu name walks
// nothing, not even the empty programs folder itself; a menu three levels
// deep loses its folder and that folder's parent when they are empty.
TEST_F(PathRemoval, ProgramMenuWalk)
{
    RegistryScratch registry;
    const char* const shell_folders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, shell_folders, "Programs", in_root("Programs").c_str()));
    ASSERT_TRUE(create_directories(in_root("Programs\\A\\B\\C")));
    Vector<String> guarded;
    guarded.append(in_root("Programs"));
    remove_program_menu(run, String(""), none);
    remove_program_menu(run, String("  "), none);
    EXPECT_TRUE(raw_exists(in_root("Programs\\A\\B\\C")));
    remove_program_menu(run, String("A\\B\\C"), guarded);
    EXPECT_FALSE(raw_exists(in_root("Programs\\A\\B")));
    EXPECT_TRUE(raw_exists(in_root("Programs\\A")));
    remove_program_menu(run, String("A"), guarded);
    EXPECT_FALSE(raw_exists(in_root("Programs\\A")));
    EXPECT_TRUE(raw_exists(in_root("Programs")));
}
