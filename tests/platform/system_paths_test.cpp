// The system's standard places and name forms: system and temporary directories, short names, environment.
#include "platform/system_paths.h"

#include "platform/file_system.h"
#include "tests/platform/file_system_scratch.h"

#include <string.h>

namespace {

TEST(SystemPaths, SystemDirectory)
{
    String directory = system_directory();
    ASSERT_FALSE(directory.is_empty());
    EXPECT_TRUE(is_absolute_path(directory.c_str()));
    EXPECT_TRUE(directory_exists(directory));
    EXPECT_TRUE(raw_exists(join_path(directory, String("kernel32.dll"))));
}

// The rule applied to the text itself is checked in TempDirectoryRule; this test looks at the
// value for the running system.
TEST(SystemPaths, TempDirectoryIsKeptWithoutTrailingBackslash)
{
    const char* directory = temp_directory();
    ASSERT_NE(directory, nullptr);
    String text(directory);
    ASSERT_FALSE(text.is_empty());
    EXPECT_FALSE(text.ends_with('\\'));
    EXPECT_TRUE(directory_exists(text));
    // Both sides are plain character pointers, so this compares addresses, not text. A repeated
    // call has to return the same buffer, and callers may then hold on to the pointer.
    EXPECT_EQ(temp_directory(), directory);
}

TEST(SystemPaths, TempDirectoryRule)
{
    struct Case {
        const char* in;
        const char* want;
    };
    // Exactly one trailing backslash is dropped, so "C:\\TEMP\\\\" still ends in one. The fallback
    // "c:\\temp" depends on what is left after the drop: "\\" becomes empty and gets it just as ""
    // does. A drive root is no exception and turns into "C:".
    const Case cases[] = {
        { "C:\\TEMP\\", "C:\\TEMP" },
        { "C:\\Users\\me\\Temp", "C:\\Users\\me\\Temp" },
        { "C:\\", "C:" },
        { "C:\\TEMP\\\\", "C:\\TEMP\\" },
        { "", "c:\\temp" },
        { "\\", "c:\\temp" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_STREQ(temp_directory_from(String(c.in)).c_str(), c.want);
    }
}

class TempFiles : public ScratchTest {};

TEST_F(TempFiles, NamesCarryThePrefixAndAreCreated)
{
    String first = temp_file_name(root);
    // The directory is accepted with or without its trailing backslash, and the loop below expects
    // both names directly in root.
    String second = temp_file_name(root + "\\");
    ASSERT_FALSE(first.is_empty());
    ASSERT_FALSE(second.is_empty());
    // The first file still exists when the second name is made, so the two calls may not settle on
    // the same name.
    EXPECT_NE(first, second);
    for (const String* name : { &first, &second }) {
        SCOPED_TRACE(name->c_str());
        EXPECT_TRUE(paths_equal(directory_part(*name), root));
        // The limit of 3 confines the comparison to the prefix, as the rest of the name differs
        // from call to call.
        EXPECT_EQ(file_name_part(*name).compare("QPT", true, 3), 0);
        WIN32_FILE_ATTRIBUTE_DATA data;
        // The query succeeds only for an existing file, so it proves that the call created the
        // file and did not merely invent a name. The two size halves then show that it is empty.
        ASSERT_TRUE(GetFileAttributesExA(name->c_str(), GetFileExInfoStandard, &data));
        EXPECT_EQ(data.nFileSizeLow, 0u);
        EXPECT_EQ(data.nFileSizeHigh, 0u);
    }
}

TEST_F(TempFiles, EmptyDirectoryMeansTheTemporaryDirectory)
{
    String name = temp_file_name(String());
    ASSERT_FALSE(name.is_empty());
    EXPECT_TRUE(paths_equal(directory_part(name), String(temp_directory())));
    EXPECT_EQ(file_name_part(name).compare("QPT", true, 3), 0);
    EXPECT_TRUE(raw_exists(name));
    // This file was made in the temporary directory itself and not in root, so the test deletes it
    // on its own.
    DeleteFileA(name.c_str());
}

TEST_F(TempFiles, MissingDirectoryGivesNoName)
{
    // Nothing creates this directory. The failure is reported as an empty string, which callers
    // have to check before they use the name.
    EXPECT_TRUE(temp_file_name(in_root("missing")).is_empty());
}

TEST_F(TempFiles, ShortPathOfALongName)
{
    String long_directory = in_root("A Directory With A Long Name");
    ASSERT_TRUE(create_directories(long_directory));
    String long_file = join_path(long_directory, String("Another Long File Name.text"));
    ASSERT_TRUE(raw_write_file(long_file, "x"));
    String short_name = short_path(long_file);
    ASSERT_FALSE(short_name.is_empty());
    EXPECT_EQ(short_name.find_char(' '), -1) << short_name.c_str();
    EXPECT_TRUE(raw_exists(short_name));
    // An 8.3 name has at most 8 characters, a dot and 3 more, which makes 12.
    EXPECT_LE(file_name_part(short_name).length(), 12);
    // The short name finds the same file, which reports its long name.
    WIN32_FIND_DATAA data;
    // A search for a name without wildcards finds just that entry, and cFileName gives its long
    // form even when the search used the short one.
    HANDLE search = FindFirstFileA(short_name.c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_STREQ(data.cFileName, "Another Long File Name.text");
    // The directory components are shortened along with the file name, so the directory part has
    // to lead to a real directory as well.
    EXPECT_TRUE(directory_exists(directory_part(short_name)));
}

TEST_F(TempFiles, ShortPathFailures)
{
    String missing = in_root("Not There At All.txt");
    // A file that does not exist has no short name to look up. The path then comes back unchanged,
    // so a result equal to the input does not prove that the file exists.
    EXPECT_STREQ(short_path(missing).c_str(), missing.c_str());
    EXPECT_TRUE(short_path(String()).is_empty());
    String short_already = in_root("short.txt");
    ASSERT_TRUE(raw_write_file(short_already, "x"));
    // Only the existence of the result is checked, not its spelling.
    EXPECT_TRUE(raw_exists(short_path(short_already)));
}

TEST(SystemPaths, ExpandEnvironment)
{
    ASSERT_TRUE(SetEnvironmentVariableA("QPK_FSUTIL_VALUE", "expanded value"));
    // The text is expanded in place. A reference to a variable that is not set stays as written,
    // percent signs included, and does not count as a failure.
    String text("[%QPK_FSUTIL_VALUE%] and %QPK_FSUTIL_UNSET%");
    EXPECT_TRUE(expand_environment(text));
    EXPECT_STREQ(text.c_str(), "[expanded value] and %QPK_FSUTIL_UNSET%");
    String plain("no references");
    // A text without references also reports success, so the result says that the expansion
    // worked, not that something changed.
    EXPECT_TRUE(expand_environment(plain));
    EXPECT_STREQ(plain.c_str(), "no references");
}

TEST(SystemPaths, ExpandEnvironmentTooLongLeavesTheText)
{
    String big;
    big.set_length(20000);
    memset(big.data(), 'x', 20000);
    ASSERT_TRUE(SetEnvironmentVariableA("QPK_FSUTIL_BIG", big.c_str()));
    // Two references of 20000 characters each would expand to 40000, which is over the limit,
    // while the single one further down fits. On failure the caller's text has to keep its
    // references and not end up cut off or empty.
    String text("%QPK_FSUTIL_BIG%%QPK_FSUTIL_BIG%");
    EXPECT_FALSE(expand_environment(text));
    EXPECT_STREQ(text.c_str(), "%QPK_FSUTIL_BIG%%QPK_FSUTIL_BIG%");
    String once("%QPK_FSUTIL_BIG%");
    EXPECT_TRUE(expand_environment(once));
    EXPECT_EQ(once.length(), 20000);
}

}  // namespace
