// Finding files by name or pattern, with each entry's times, attributes and size.
#include "platform/file_finder.h"

#include "platform/file_attributes.h"
#include "tests/platform/file_system_scratch.h"

#include <stdlib.h>

namespace {

// Runs file searches and single-file lookups against real files in a scratch directory and
// compares the reported names, sizes, times and attributes with what was put there. names_found
// drives a whole search, from find_first through find_next until it returns false, and sorts the
// names so that the expected strings do not depend on directory order. Other tests call file_info
// and file_modified on one path, or step a FileFinder by hand to check when a search counts as
// open.
class FileFinding : public ScratchTest {};

// The entries a search of the pattern reports, sorted and joined with '|'.
static String names_found(const String& pattern)
{
    FileFinder finder;
    FileInfo info;
    // Room for 16 entries. A 17th would be found but not stored, the loop would stop with the
    // search still open, and the is_open check below would fail instead of names being dropped
    // silently.
    String names[16];
    int count = 0;
    for (bool found = finder.find_first(pattern, info); found && count < 16; found = finder.find_next(info))
        names[count++] = info.name;
    EXPECT_FALSE(finder.is_open());
    // Pointers into names, which must stay unchanged while they are in use. strcmp orders by byte
    // value, which puts "." and ".." ahead of names that begin with a letter.
    const char* sorted[16];
    for (int i = 0; i < count; ++i)
        sorted[i] = names[i].c_str();
    qsort(sorted, count, sizeof sorted[0],
          [](const void* a, const void* b) { return strcmp(*(const char* const*)a, *(const char* const*)b); });
    String joined;
    // The separator goes before each name but the first, so two names give "a|b" and an empty
    // search gives "".
    for (int i = 0; i < count; ++i)
        joined.append(String::formatted(i ? "|%s" : "%s", sorted[i]));
    return joined;
}

TEST_F(FileFinding, FindsEveryEntryOfAPattern)
{
    ASSERT_TRUE(raw_write_file(in_root("one.txt"), "1"));
    ASSERT_TRUE(raw_write_file(in_root("two.txt"), "22"));
    ASSERT_TRUE(raw_write_file(in_root("three.dat"), "333"));
    // A directory whose name fits the pattern is reported just like a file.
    ASSERT_TRUE(CreateDirectoryA(in_root("sub.txt").c_str(), nullptr));
    EXPECT_STREQ(names_found(in_root("*.txt")).c_str(), "one.txt|sub.txt|two.txt");
    // This pattern also brings up the directory's own "." and ".." entries; the finder does not
    // filter them out.
    EXPECT_STREQ(names_found(in_root("*.*")).c_str(), ".|..|one.txt|sub.txt|three.dat|two.txt");
    EXPECT_STREQ(names_found(in_root("*.none")).c_str(), "");
    // A missing directory looks the same as a pattern without matches.
    EXPECT_STREQ(names_found(in_root("missing\\*.*")).c_str(), "");
}

TEST_F(FileFinding, FileInfoFillsTheRecord)
{
    SYSTEMTIME before;
    GetLocalTime(&before);
    ASSERT_TRUE(raw_write_file(in_root("A Long File Name.text"), "twelve bytes"));
    ASSERT_TRUE(SetFileAttributesA(in_root("A Long File Name.text").c_str(), FILE_ATTRIBUTE_READONLY));
    FileInfo info;
    ASSERT_TRUE(file_info(in_root("A Long File Name.text"), info));
    EXPECT_STREQ(info.name.c_str(), "A Long File Name.text");
    EXPECT_EQ(info.size, 12);
    EXPECT_NE(info.attributes & AttributeReadOnly, 0u);
    EXPECT_EQ(info.attributes & AttributeDirectory, 0u);
    // The file was just written, so its write time is today's local date.
    EXPECT_EQ(info.modified.year, before.wYear);
    EXPECT_EQ(info.modified.month, before.wMonth);
    EXPECT_EQ(info.modified.day, before.wDay);
    EXPECT_TRUE(info.created.is_set());
    EXPECT_TRUE(info.accessed.is_set());
    // A long name has an 8.3 alternative when the system keeps short names.
    if (!info.short_name.is_empty()) {
        EXPECT_EQ(info.short_name.find_char(' '), -1);
        // Eight characters, a dot and three more make 12.
        EXPECT_LE(info.short_name.length(), 12);
    }
    // Windows does not delete a read-only file, so the attribute is taken off again once the
    // checks are done.
    SetFileAttributesA(in_root("A Long File Name.text").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileFinding, TimesAreLocal)
{
    String file = in_root("dated.txt");
    ASSERT_TRUE(raw_write_file(file, "x"));
    SYSTEMTIME local = {};
    local.wYear = 2001;
    local.wMonth = 8;
    local.wDay = 24;
    local.wHour = 13;
    local.wMinute = 45;
    local.wSecond = 30;
    FILETIME local_time, utc;
    ASSERT_TRUE(SystemTimeToFileTime(&local, &local_time));
    // SetFileTime wants UTC. This conversion applies the offset in force today, not the one for
    // August 2001: in winter, in a zone one hour ahead of UTC, 13:45:30 is stored as 12:45:30. The
    // lookup has to convert back by the same rule, or the hour would be off for part of the year.
    ASSERT_TRUE(LocalFileTimeToFileTime(&local_time, &utc));
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The two null arguments leave the creation and access times alone.
    ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &utc));
    CloseHandle(handle);

    DateTime modified;
    ASSERT_TRUE(file_modified(file, modified));
    EXPECT_EQ(modified.year, 2001);
    EXPECT_EQ(modified.month, 8);
    EXPECT_EQ(modified.day, 24);
    EXPECT_EQ(modified.hour, 13);
    EXPECT_EQ(modified.minute, 45);
    EXPECT_EQ(modified.second, 30);
}

TEST_F(FileFinding, SizesBeyondFourGigabytesUseBothHalves)
{
    String file = in_root("sparse.bin");
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The upper half of the 64-bit position: 1 here and 5 below give 4294967296 + 5, which is
    // 0x100000005. A size built from the lower half alone would come out as 5.
    LONG high = 1;
    SetFilePointer(handle, 5, &high, FILE_BEGIN);
    // The result is kept so that the handle is closed before the test decides to skip, as on
    // FAT32, where files stay below 4 GB.
    bool sized = SetEndOfFile(handle) != 0;
    CloseHandle(handle);
    if (!sized)
        GTEST_SKIP() << "the file system cannot hold a file above 4 GB";
    FileInfo info;
    ASSERT_TRUE(file_info(file, info));
    EXPECT_EQ(info.size, 0x100000005LL);
}

TEST_F(FileFinding, MissingNamesLeaveTheRecordUnchanged)
{
    FileInfo info;
    // Marker values, to show that a failed lookup writes nothing into the caller's record.
    info.name = "unchanged";
    info.size = 77;
    EXPECT_FALSE(file_info(in_root("missing.txt"), info));
    EXPECT_STREQ(info.name.c_str(), "unchanged");
    EXPECT_EQ(info.size, 77);
    DateTime modified;
    modified.year = 1999;
    EXPECT_FALSE(file_modified(in_root("missing.txt"), modified));
    EXPECT_EQ(modified.year, 1999);
}

TEST_F(FileFinding, FinderWithoutSearch)
{
    FileFinder finder;
    FileInfo info;
    EXPECT_FALSE(finder.is_open());
    EXPECT_FALSE(finder.find_next(info));
    ASSERT_TRUE(raw_write_file(in_root("only.txt"), "x"));
    ASSERT_TRUE(finder.find_first(in_root("only.txt"), info));
    EXPECT_TRUE(finder.is_open());
    // Running out of entries closes the search by itself, while info keeps the last entry found,
    // as the name check below shows.
    EXPECT_FALSE(finder.find_next(info));
    EXPECT_FALSE(finder.is_open());
    EXPECT_STREQ(info.name.c_str(), "only.txt");
    // A new search replaces an open one.
    ASSERT_TRUE(finder.find_first(in_root("*.*"), info));
    ASSERT_TRUE(finder.find_first(in_root("only.txt"), info));
    EXPECT_STREQ(info.name.c_str(), "only.txt");
    // The search is still open here, because find_next has not yet reached its end.
    finder.close();
    EXPECT_FALSE(finder.is_open());
}

}  // namespace
