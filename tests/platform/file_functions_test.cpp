// Tests of the whole-file operations under Wine: read, write, append, compare, existence.
#include "platform/file_functions.h"

#include "platform/file.h"
#include "tests/platform/file_scratch.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Checks the whole-file functions against real files in the directory the fixture makes for each
// test. The inputs are written, and most results on disk are read back, with the raw_ helpers or
// direct Win32 calls, so a mistake in the tested functions cannot cancel itself out. Where a busy
// file matters, a File object keeps the path open during the call, and its share flags decide
// which further openings succeed. Output strings start with old text where a call has to clear
// them.
class FileFunctions : public FileScratch {};

}  // namespace

TEST_F(FileFunctions, ReadFileReadsEveryByte)
{
    String path = in_root("binary.bin");
    // The zero bytes would cut the data short if a step measured it as a C string, and the line
    // end would shrink if it were read in text mode. The array has no terminator, so sizeof gives
    // exactly 6.
    const char bytes[] = { 'a', 0, 'b', '\r', '\n', 0 };
    ASSERT_TRUE(raw_write_file(path, bytes, sizeof bytes));
    String contents("old");
    EXPECT_EQ(read_file(path.c_str(), contents), OpenSucceeded);
    ASSERT_EQ(contents.length(), (int32_t)sizeof bytes);
    EXPECT_EQ(memcmp(contents.c_str(), bytes, sizeof bytes), 0);
}

TEST_F(FileFunctions, ReadFileOfAnEmptyOrMissingFileIsEmpty)
{
    String path = in_root("empty.txt");
    ASSERT_TRUE(raw_write_file(path, ""));
    // The old text shows that read_file empties its output; it is set again before the missing
    // file, because the successful read has already cleared it.
    String contents("old");
    EXPECT_EQ(read_file(path.c_str(), contents), OpenSucceeded);
    EXPECT_TRUE(contents.is_empty());
    contents = "old";
    EXPECT_EQ(read_file(in_root("absent.txt").c_str(), contents), OpenFileNotFound);
    EXPECT_TRUE(contents.is_empty());
    // Windows tells a missing parent directory from a missing file, and the result code keeps that
    // difference.
    EXPECT_EQ(read_file(in_root("no dir\\absent.txt").c_str(), contents), OpenDirectoryNotFound);
}

TEST_F(FileFunctions, ReadFileOfAFileInUse)
{
    String path = in_root("held.txt");
    ASSERT_TRUE(raw_write_file(path, "held"));
    File holder;
    // Without a share flag the holder is exclusive, so even a plain reader is turned away while
    // holder is in scope.
    ASSERT_EQ(holder.open(path, File::OpenExisting), OpenSucceeded);
    String contents("old");
    EXPECT_EQ(read_file(path.c_str(), contents), OpenFileInUse);
    EXPECT_TRUE(contents.is_empty());
}

TEST_F(FileFunctions, ReadOnlyFilesAreReadAndCompared)
{
    String path = in_root("read only.txt");
    ASSERT_TRUE(raw_write_file(path, "fixed"));
    // With this attribute set, Windows refuses an opening that asks for write access, so the
    // successes below depend on asking for reading alone.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    String contents;
    EXPECT_EQ(read_file(path.c_str(), contents), OpenSucceeded);
    EXPECT_STREQ(contents.c_str(), "fixed");
    EXPECT_TRUE(file_matches(path.c_str(), "fixed", 5));
    EXPECT_TRUE(file_exists(path.c_str()));
}

TEST_F(FileFunctions, ReadingDoesNotKeepOthersFromWriting)
{
    // While another program writes the file (sharing only reading), the
    // readers still get in: they do not ask for write access.
    String path = in_root("being written.txt");
    ASSERT_TRUE(raw_write_file(path, "partial"));
    File writer;
    // The writer already has write access, so the readers must share writing on their side as
    // well; otherwise Windows would refuse them although they only read.
    ASSERT_EQ(writer.open(path, File::OpenExisting | File::ShareRead), OpenSucceeded);
    String contents;
    EXPECT_EQ(read_file(path.c_str(), contents), OpenSucceeded);
    EXPECT_STREQ(contents.c_str(), "partial");
    EXPECT_TRUE(file_matches(path.c_str(), "partial", 7));
}

TEST_F(FileFunctions, WriteFileCreatesAndReplaces)
{
    String path = in_root("written.txt");
    EXPECT_TRUE(write_file(path.c_str(), "first version", 13));
    EXPECT_STREQ(raw_read_file(path).c_str(), "first version");
    // The second text is shorter on purpose: without truncation the file would hold
    // "secondversion".
    EXPECT_TRUE(write_file(path.c_str(), String("second")));
    EXPECT_STREQ(raw_read_file(path).c_str(), "second");
    // A length of zero still opens and empties the file; the text behind the pointer plays no
    // part.
    EXPECT_TRUE(write_file(path.c_str(), "ignored", 0));
    EXPECT_STREQ(raw_read_file(path).c_str(), "");
}

TEST_F(FileFunctions, WriteFileFailsWhenItCannotOpen)
{
    EXPECT_FALSE(write_file(in_root("no dir\\x.txt").c_str(), "x", 1));
    // File::open answers OpenSucceeded for an empty name although it opens nothing, so a writer
    // that trusted that code alone would wrongly report success here.
    EXPECT_FALSE(write_file("", "x", 1));
}

TEST_F(FileFunctions, AppendToFile)
{
    struct Case {
        const char* before;    // null: no file
        // Null adds no text, but the file is still created and a requested line end is still
        // written.
        const char* text;
        uint32_t options;
        bool result;
        // "<missing>" is what raw_read_file gives when there is no file.
        const char* after;
    };
    // A bare "\n" counts as a line end, so "abc\n" becomes "abc\nnew" with nothing inserted. An
    // existing empty file does not count as ended, so its text lands after a "\r\n".
    const Case cases[] = {
        { "abc", "new", 0, true, "abcnew" },
        { "abc", "new", AppendEnsureLineEnd, true, "abc\r\nnew" },
        { "abc\r\n", "new", AppendEnsureLineEnd, true, "abc\r\nnew" },
        { "abc\n", "new", AppendEnsureLineEnd | AppendNoRetry, true, "abc\nnew" },
        { nullptr, "new", 0, true, "new" },
        { nullptr, "new", AppendMustExist, false, "<missing>" },
        { "abc", "new", AppendMustExist, true, "abcnew" },
        { nullptr, nullptr, 0, true, "" },
        { "abc", nullptr, AppendEnsureLineEnd, true, "abc\r\n" },
        { "", "new", AppendEnsureLineEnd, true, "\r\nnew" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.before ? c.before : "(none)") << " + "
                                        << (c.text ? c.text : "(null)") << " options " << c.options);
        String path = in_root("log.txt");
        // The rows share one path, so the file of the previous row has to go first. When there is
        // none the call fails, which does no harm.
        DeleteFileA(path.c_str());
        if (c.before) {
            ASSERT_TRUE(raw_write_file(path, c.before));
        }
        EXPECT_EQ(append_to_file(path.c_str(), c.text, c.options), c.result);
        EXPECT_STREQ(raw_read_file(path).c_str(), c.after);
    }
}

TEST_F(FileFunctions, AppendToAFileInUseFails)
{
    String path = in_root("held.log");
    ASSERT_TRUE(raw_write_file(path, "held"));
    File holder;
    // The holder lets others read but not write, and appending needs write access.
    ASSERT_EQ(holder.open(path, File::OpenExisting | File::ShareRead), OpenSucceeded);
    EXPECT_FALSE(append_to_file(path.c_str(), "more", 0));
    holder.close();
    EXPECT_STREQ(raw_read_file(path).c_str(), "held");
    EXPECT_FALSE(append_to_file("", "more", 0));
}

TEST_F(FileFunctions, FileMatches)
{
    // Three pieces and a bit, so that a difference in a later piece counts.
    const int32_t size = MatchPiece * 3 + 17;
    String data;
    data.set_length(size);
    // The period of 251 is odd, so with a power-of-two piece size the pattern starts at a
    // different value in neighbouring pieces, and comparing with the wrong piece would show.
    for (int32_t i = 0; i < size; ++i)
        data.at(i) = (char)(i % 251);
    String path = in_root("compare.bin");
    ASSERT_TRUE(raw_write_file(path, data.c_str(), (DWORD)size));
    EXPECT_TRUE(file_matches(path.c_str(), data.c_str(), size));

    // These are the first byte, both sides of the first piece boundary, a place inside the third
    // piece and the last byte of the 17-byte remainder.
    const int32_t changed_at[] = { 0, MatchPiece - 1, MatchPiece, MatchPiece * 2 + 5, size - 1 };
    for (int32_t at : changed_at) {
        String other(data);
        // Flipping one bit guarantees a byte that differs from the original, whatever its value.
        other.at(at) = (char)(other.at(at) ^ 0x40);
        EXPECT_FALSE(file_matches(path.c_str(), other.c_str(), size)) << at;
    }
    // The bytes agree as far as they go, but the file is one byte longer, and a matching prefix is
    // not a match.
    EXPECT_FALSE(file_matches(path.c_str(), data.c_str(), size - 1));
    EXPECT_FALSE(file_matches(in_root("absent.bin").c_str(), data.c_str(), size));
}

TEST_F(FileFunctions, EmptyFileMatchesNoBytes)
{
    String path = in_root("empty.bin");
    ASSERT_TRUE(raw_write_file(path, ""));
    EXPECT_TRUE(file_matches(path.c_str(), "", 0));
    EXPECT_FALSE(file_matches(path.c_str(), "x", 1));
    // A negative length with an empty name gives false and is not taken for the empty match above.
    EXPECT_FALSE(file_matches("", "", -1));
}

TEST_F(FileFunctions, FileExists)
{
    String path = in_root("here.txt");
    ASSERT_TRUE(raw_write_file(path, "here"));
    EXPECT_TRUE(file_exists(path.c_str()));
    EXPECT_FALSE(file_exists(in_root("gone.txt").c_str()));
    EXPECT_FALSE(file_exists(in_root("no dir\\gone.txt").c_str()));
    EXPECT_FALSE(file_exists(""));
    // Null is an accepted argument that counts as no file.
    EXPECT_FALSE(file_exists(nullptr));
    // The test neither creates nor changes the file.
    EXPECT_FALSE(raw_exists(in_root("gone.txt")));
    EXPECT_STREQ(raw_read_file(path).c_str(), "here");
}

TEST_F(FileFunctions, FileInUseExists)
{
    String path = in_root("busy.txt");
    ASSERT_TRUE(raw_write_file(path, "busy"));
    File holder;
    // The exclusive holder makes other openings fail, so a check that took a failed opening for
    // absence would answer false here.
    ASSERT_EQ(holder.open(path, File::OpenExisting), OpenSucceeded);
    EXPECT_TRUE(file_exists(path.c_str()));
}
