// The Windows shell's folders, the system's program and driver places, and the boot drive.
#include "platform/shell_folders.h"

#include "platform/path.h"
#include "platform/system_locations.h"

#include "tests/support/registry_scratch.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

// ShellFolders is opened under two roots: HKEY_CURRENT_USER for one user's folders and
// HKEY_LOCAL_MACHINE for the "Common" names shared by all users. The other two keys are used under
// HKEY_LOCAL_MACHINE only.
const char* const ShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const CurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
const char* const SetupKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Setup";

// One folder lookup with the registry value behind it.
struct Lookup {
    const char* label;
    // A plain function pointer without parameters, so that folders with and without an all-users
    // flag fit the same table.
    String (*read)();
    HKEY root;
    const char* key;
    const char* name;
};

// These wrappers bind the flag, because a table entry cannot carry an argument: false asks for the
// current user's folder, true for the one shared by all users.
String desktop_user() { return desktop_dir(false); }
String desktop_all() { return desktop_dir(true); }
String documents_user() { return documents_dir(false); }
String documents_all() { return documents_dir(true); }
String favorites_user() { return favorites_dir(false); }
String favorites_all() { return favorites_dir(true); }
String start_menu_user() { return start_menu_dir(false); }
String start_menu_all() { return start_menu_dir(true); }
String programs_user() { return programs_dir(false); }
String programs_all() { return programs_dir(true); }
String startup_user() { return startup_dir(false); }
String startup_all() { return startup_dir(true); }

// The order is part of the contract: EveryFallback matches its expected paths to these rows by
// index, so a row added or moved here needs the same change there. Fonts has a single row, since
// its function takes no all-users flag and its value sits under the current user.
const Lookup Lookups[] = {
    { "desktop", desktop_user, HKEY_CURRENT_USER, ShellFolders, "Desktop" },
    { "desktop all", desktop_all, HKEY_LOCAL_MACHINE, ShellFolders, "Common Desktop" },
    { "documents", documents_user, HKEY_CURRENT_USER, ShellFolders, "Personal" },
    { "documents all", documents_all, HKEY_LOCAL_MACHINE, ShellFolders, "Common Documents" },
    { "favorites", favorites_user, HKEY_CURRENT_USER, ShellFolders, "Favorites" },
    { "favorites all", favorites_all, HKEY_LOCAL_MACHINE, ShellFolders, "Common Favorites" },
    { "fonts", fonts_dir, HKEY_CURRENT_USER, ShellFolders, "Fonts" },
    { "start menu", start_menu_user, HKEY_CURRENT_USER, ShellFolders, "Start Menu" },
    { "start menu all", start_menu_all, HKEY_LOCAL_MACHINE, ShellFolders, "Common Start Menu" },
    { "programs", programs_user, HKEY_CURRENT_USER, ShellFolders, "Programs" },
    { "programs all", programs_all, HKEY_LOCAL_MACHINE, ShellFolders, "Common Programs" },
    { "startup", startup_user, HKEY_CURRENT_USER, ShellFolders, "Startup" },
    { "startup all", startup_all, HKEY_LOCAL_MACHINE, ShellFolders, "Common Startup" },
    { "program files", program_files_dir, HKEY_LOCAL_MACHINE, CurrentVersion, "ProgramFilesDir" },
    { "common files", common_files_dir, HKEY_LOCAL_MACHINE, CurrentVersion, "CommonFilesDir" },
    { "media", media_dir, HKEY_LOCAL_MACHINE, CurrentVersion, "MediaPath" },
    { "device", device_dir, HKEY_LOCAL_MACHINE, CurrentVersion, "DevicePath" },
};
// A compile-time constant, which lets EveryFallback check its own array against it in a
// static_assert.
const int LookupCount = sizeof Lookups / sizeof Lookups[0];

class ShellFoldersTest : public ::testing::Test {
protected:
    // Runs before each test body, and so ahead of the windows_directory() call with which
    // in_windows builds the expected paths.
    void SetUp() override { init_system_locations(); }

    // Clears the value behind each lookup, so that a test starts from pure fallbacks whatever the
    // machine has set. It returns void because ASSERT_TRUE leaves the function with a bare return.
    void remove_all()
    {
        for (const Lookup& l : Lookups)
            ASSERT_TRUE(registry.remove(l.root, l.key, l.name)) << l.name;
    }

    static String in_windows(const char* name) { return join_path(windows_directory(), String(name)); }

    // The tests change the registry through this member. GoogleTest builds a new fixture for each
    // test, so no two tests share the object.
    RegistryScratch registry;
};

TEST_F(ShellFoldersTest, EveryLookupReadsItsValue)
{
    // All values are written before the first is read, and the index makes each one different,
    // such as Q:\Folder 0\Desktop for the first row. A lookup that read another row's value would
    // therefore return the wrong folder number and fail.
    for (int i = 0; i < LookupCount; ++i) {
        String value = String::formatted("Q:\\Folder %d\\%s", i, Lookups[i].name);
        ASSERT_TRUE(registry.set(Lookups[i].root, Lookups[i].key, Lookups[i].name, value.c_str()));
    }
    for (int i = 0; i < LookupCount; ++i) {
        SCOPED_TRACE(Lookups[i].label);
        String want = String::formatted("Q:\\Folder %d\\%s", i, Lookups[i].name);
        EXPECT_STREQ(Lookups[i].read().c_str(), want.c_str());
    }
}

// One trailing backslash goes from every value longer than three characters;
// a drive root keeps its own.
TEST_F(ShellFoldersTest, TrailingBackslashRule)
{
    struct Case {
        const char* stored;
        const char* want;
    };
    const Case cases[] = {
        { "C:\\Users\\Desktop\\", "C:\\Users\\Desktop" },
        { "D:\\", "D:\\" },
        { "D:\\\\", "D:\\" },
        { "C:\\Users\\Desktop\\\\", "C:\\Users\\Desktop\\" },
        { "C:\\Users\\Desktop", "C:\\Users\\Desktop" },
        { "\\\\", "\\\\" },
        { "ab\\", "ab\\" },
    };
    // Each lookup runs through all the cases, because the rule has to hold for every folder.
    // Setting the value again replaces the one from the previous case.
    for (const Lookup& l : Lookups) {
        for (const Case& c : cases) {
            SCOPED_TRACE((String(l.label) + " " + c.stored).c_str());
            ASSERT_TRUE(registry.set(l.root, l.key, l.name, c.stored));
            EXPECT_STREQ(l.read().c_str(), c.want);
        }
    }
}

TEST_F(ShellFoldersTest, EveryFallback)
{
    remove_all();
    // The fallbacks are chained: Programs lies under the Start Menu, and StartUp under Programs.
    String programs = join_path(in_windows("Start Menu"), String("Programs"));
    String startup = join_path(programs, String("StartUp"));
    const String want[] = {
        in_windows("Desktop"), in_windows("Desktop"),
        String("c:\\My Documents"), String("c:\\My Documents"),
        in_windows("Favorites"), in_windows("Favorites"),
        in_windows("Fonts"),
        in_windows("Start Menu"), in_windows("Start Menu"),
        programs, programs,
        startup, startup,
        String("c:\\Program Files"), String("c:\\Program Files\\Common Files"),
        in_windows("Media"), in_windows("INF"),
    };
    // Catches a missing or extra entry at compile time, but not two entries in the wrong order.
    static_assert(sizeof want / sizeof want[0] == LookupCount, "one fallback per lookup");
    for (int i = 0; i < LookupCount; ++i) {
        SCOPED_TRACE(Lookups[i].label);
        EXPECT_STREQ(Lookups[i].read().c_str(), want[i].c_str());
    }
    // Pins the spelling of the last eight characters: the fallback folder has a capital U, unlike
    // the registry value name "Startup", and EXPECT_STREQ compares case.
    EXPECT_STREQ(startup.c_str() + startup.length() - 8, "\\StartUp");
}

// An empty value counts as missing.
TEST_F(ShellFoldersTest, EmptyValueGivesTheFallback)
{
    // One value from each key: Fonts falls back to a path under the Windows directory,
    // ProgramFilesDir to a fixed one.
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, ShellFolders, "Fonts", ""));
    EXPECT_STREQ(fonts_dir().c_str(), in_windows("Fonts").c_str());
    ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, CurrentVersion, "ProgramFilesDir", ""));
    EXPECT_STREQ(program_files_dir().c_str(), "c:\\Program Files");
}

// The all-users folders fall back to the current user's folders as they are
// set, and the chained fallbacks build on the values actually present.
TEST_F(ShellFoldersTest, FallbacksBuildOnThePresentValues)
{
    // Everything goes first, so that no "Common", Programs or Startup value left on the machine
    // can answer in place of a fallback.
    remove_all();
    struct Set {
        HKEY root;
        const char* key;
        const char* name;
        const char* value;
    };
    const Set values[] = {
        { HKEY_CURRENT_USER, ShellFolders, "Desktop", "U:\\Desk\\" },
        { HKEY_CURRENT_USER, ShellFolders, "Personal", "U:\\Docs" },
        { HKEY_CURRENT_USER, ShellFolders, "Favorites", "U:\\Fav" },
        { HKEY_CURRENT_USER, ShellFolders, "Start Menu", "U:\\Menu\\" },
        { HKEY_LOCAL_MACHINE, CurrentVersion, "ProgramFilesDir", "P:\\" },
    };
    for (const Set& v : values)
        ASSERT_TRUE(registry.set(v.root, v.key, v.name, v.value));
    EXPECT_STREQ(desktop_dir(true).c_str(), "U:\\Desk");
    EXPECT_STREQ(documents_dir(true).c_str(), "U:\\Docs");
    EXPECT_STREQ(favorites_dir(true).c_str(), "U:\\Fav");
    EXPECT_STREQ(start_menu_dir(true).c_str(), "U:\\Menu");
    EXPECT_STREQ(programs_dir(false).c_str(), "U:\\Menu\\Programs");
    EXPECT_STREQ(programs_dir(true).c_str(), "U:\\Menu\\Programs");
    EXPECT_STREQ(startup_dir(false).c_str(), "U:\\Menu\\Programs\\StartUp");
    EXPECT_STREQ(startup_dir(true).c_str(), "U:\\Menu\\Programs\\StartUp");
    EXPECT_STREQ(common_files_dir().c_str(), "P:\\Common Files");

    // With the user's Programs folder set, the all-users startup folder follows it and no longer
    // the Start Menu, so the chain stops at the nearest value present.
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, ShellFolders, "Programs", "V:\\Progs"));
    EXPECT_STREQ(startup_dir(true).c_str(), "V:\\Progs\\StartUp");
}

// Nothing is cached: every call reads the registry again.
TEST_F(ShellFoldersTest, LookupsAreMadeAfresh)
{
    // The same call is made after a write, after a second write and after a removal; a remembered
    // result would show up as E:\One or E:\Two in a later check.
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, ShellFolders, "Desktop", "E:\\One"));
    EXPECT_STREQ(desktop_dir(false).c_str(), "E:\\One");
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, ShellFolders, "Desktop", "E:\\Two"));
    EXPECT_STREQ(desktop_dir(false).c_str(), "E:\\Two");
    ASSERT_TRUE(registry.remove(HKEY_CURRENT_USER, ShellFolders, "Desktop"));
    EXPECT_STREQ(desktop_dir(false).c_str(), in_windows("Desktop").c_str());
}

// Saves SystemRoot when constructed and puts it back when destroyed. The variable belongs to the
// whole process, so a test declares this object before changing it; the destructor then also runs
// when an ASSERT ends the test early.
class SystemRootVariable {
public:
    SystemRootVariable()
    {
        char buffer[MAX_PATH] = {};
        DWORD n = GetEnvironmentVariableA("SystemRoot", buffer, sizeof buffer);
        // GetEnvironmentVariableA returns zero for a missing variable and the needed size when the
        // buffer is too small, so only a count between those limits means that the buffer holds
        // the text.
        present = n > 0 && n < sizeof buffer;
        saved = buffer;
    }
    // A null value deletes the variable, which restores the state of one that did not exist.
    ~SystemRootVariable() { SetEnvironmentVariableA("SystemRoot", present ? saved.c_str() : nullptr); }
    bool present = false;
    String saved;
};

TEST_F(ShellFoldersTest, DevicePathExpandsTheFirstSystemRoot)
{
    SystemRootVariable variable;
    ASSERT_TRUE(SetEnvironmentVariableA("SystemRoot", "C:\\WINNT"));
    struct Case {
        const char* stored;
        const char* want;
    };
    const Case cases[] = {
        { "%SystemRoot%\\inf", "C:\\WINNT\\inf" },
        { "%systemroot%\\INF\\", "C:\\WINNT\\INF" },
        { "%SYSTEMROOT%\\inf;D:\\Drivers", "C:\\WINNT\\inf;D:\\Drivers" },
        { "%SystemRoot%\\a;%SystemRoot%\\b", "C:\\WINNT\\a;%SystemRoot%\\b" },
        { "D:\\Drivers;%SystemRoot%\\inf", "D:\\Drivers;C:\\WINNT\\inf" },
        { "D:\\Drivers\\", "D:\\Drivers" },
        { "%SystemRoot", "%SystemRoot" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, CurrentVersion, "DevicePath", c.stored));
        EXPECT_STREQ(device_dir().c_str(), c.want);
    }
}

// The NT family stores DevicePath as REG_EXPAND_SZ; read the same way.
TEST_F(ShellFoldersTest, DevicePathStoredExpandable)
{
    SystemRootVariable variable;
    ASSERT_TRUE(SetEnvironmentVariableA("SystemRoot", "C:\\WINNT"));
    ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, CurrentVersion, "DevicePath", "%SystemRoot%\\inf\\", REG_EXPAND_SZ));
    String device = device_dir();
    EXPECT_STREQ(device.c_str(), "C:\\WINNT\\inf");
    // EXPECT_STREQ stops at the first null character, so the length is checked too: it would
    // reveal a terminator counted into the string. C:\WINNT\inf has 12 characters.
    EXPECT_EQ(device.length(), 12);
    ASSERT_TRUE(registry.set(HKEY_CURRENT_USER, ShellFolders, "Desktop", "C:\\Desk\\", REG_EXPAND_SZ));
    EXPECT_STREQ(desktop_dir(false).c_str(), "C:\\Desk");
    EXPECT_EQ(desktop_dir(false).length(), 7);
}

// An expansion that comes out empty leaves the reference as it is.
TEST_F(ShellFoldersTest, DevicePathKeepsTheReferenceWhenTheExpansionIsEmpty)
{
    SystemRootVariable variable;
    // An empty string keeps the variable in existence with no text, where a null pointer would
    // delete it. Replacing the reference with nothing would leave \inf, a path that has lost its
    // Windows directory.
    ASSERT_TRUE(SetEnvironmentVariableA("SystemRoot", ""));
    ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, CurrentVersion, "DevicePath", "%SystemRoot%\\inf"));
    EXPECT_STREQ(device_dir().c_str(), "%SystemRoot%\\inf");
}

TEST_F(ShellFoldersTest, BootDrive)
{
    struct Case {
        const char* stored;
        char want;
    };
    // A drive counts only when the value starts with a letter followed by a colon; the letter is
    // returned in upper case and the rest is ignored, so z:\boot gives Z. A digit, a network path,
    // a letter without its colon and an empty value all give C.
    const Case cases[] = {
        { "d:\\", 'D' }, { "C:\\", 'C' }, { "E:", 'E' }, { "z:\\boot", 'Z' },
        { "", 'C' }, { "\\\\server\\share", 'C' }, { "1:\\", 'C' }, { "dx\\", 'C' }, { "d", 'C' },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(registry.set(HKEY_LOCAL_MACHINE, SetupKey, "BootDir", c.stored));
        EXPECT_EQ(boot_drive(), c.want);
    }
    // A missing value ends at the same default as an unusable one.
    ASSERT_TRUE(registry.remove(HKEY_LOCAL_MACHINE, SetupKey, "BootDir"));
    EXPECT_EQ(boot_drive(), 'C');
}

}  // namespace
