// Tests of File under Wine: opening in every mode, sharing and locks, reads and writes, in-memory mode, times.
#include "platform/file.h"

#include "platform/platform_time.h"
#include "platform/system_paths.h"
#include "tests/platform/file_scratch.h"
#include "tests/support/date_time_records.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Takes File through opening, sharing, locking, reading, writing, positioning, the in-memory image
// and closing. Many tests start from a ten-byte file of digits, so an offset and the byte found
// there are the same number. What reaches the disk is checked with raw_ helpers or a separate
// Win32 handle, not with the File under test. Failing calls are often checked twice, by their
// result and by the text they leave in error(). Unless a test gives share flags, its File is
// exclusive, which is why several tests close one before they open the next.
class FileTest : public FileScratch {};

// A file of the ten bytes "0123456789".
String digits_file(const String& path)
{
    // A fatal assertion can only stand in a function that returns void, so a failure is recorded
    // here and the path is returned all the same. Returning it lets the call sit inside an open
    // call.
    EXPECT_TRUE(raw_write_file(path, "0123456789"));
    return path;
}

// The last-write time of a file, in local time, read straight from the platform.
DateTime raw_modified(const String& path)
{
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failure yields a default DateTime, which then shows up in the caller's comparison with a
    // real date.
    if (handle == INVALID_HANDLE_VALUE)
        return DateTime();
    FILETIME written;
    BOOL ok = GetFileTime(handle, nullptr, nullptr, &written);
    CloseHandle(handle);
    return ok ? from_file_time(&written) : DateTime();
}

}  // namespace

TEST(FileOpenResult, TextsOfEveryCode)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    // The codes are written as plain numbers, so a renumbered constant fails here. The values 10
    // and -1 lie outside the known codes and fall back to the text of code 1.
    const Case cases[] = {
        { 0, "The file was successfully opened." },
        { 1, "An unknown error occurred." },
        { 2, "The filename is invalid." },
        { 3, "The file was not found." },
        { 4, "The directory does not exist." },
        { 5, "The file is locked by another application." },
        { 6, "Failed to read the file into memory." },
        { 7, "Too many files are already open." },
        { 8, "An invalid parameter was used." },
        { 9, "The file already exists." },
        { 10, "An unknown error occurred." },
        { -1, "An unknown error occurred." },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(open_result_text(c.code), c.text) << c.code;
}

TEST_F(FileTest, CreationModes)
{
    struct Case {
        uint32_t mode;
        bool exists;
        int32_t code;
        const char* contents;    // afterwards
    };
    // OpenOrCreate keeps existing contents and CreateAlways discards them. CreateNew refuses an
    // existing file with code 9 and leaves its text alone.
    const Case cases[] = {
        { File::OpenOrCreate, false, 0, "" },
        { File::OpenOrCreate, true, 0, "old" },
        { File::OpenExisting, false, 3, "<missing>" },
        { File::OpenExisting, true, 0, "old" },
        { File::CreateNew, false, 0, "" },
        { File::CreateNew, true, 9, "old" },
        { File::CreateAlways, false, 0, "" },
        { File::CreateAlways, true, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.exists ? " existing" : " missing"));
        String path = in_root("mode.txt");
        // The rows share one path, so what the previous row left must go before this row sets its
        // own starting state.
        DeleteFileA(path.c_str());
        if (c.exists) {
            ASSERT_TRUE(raw_write_file(path, "old"));
        }
        File file;
        EXPECT_EQ(file.open(path, c.mode), c.code);
        EXPECT_EQ(file.is_open(), c.code == 0);
        if (c.code != 0) {
            EXPECT_STREQ(file.error().c_str(), open_result_text(c.code));
        }
        // The name is kept after a failed opening too, so a caller can still report which file it
        // was.
        EXPECT_STREQ(file.name().c_str(), path.c_str());
        // Closing is also allowed when the opening failed, so the rows need no special case here.
        file.close();
        EXPECT_STREQ(raw_read_file(path).c_str(), c.contents);
    }
}

TEST_F(FileTest, MissingDirectoryAndInvalidName)
{
    // One object goes through all three failures, which shows that each opening replaces the error
    // text of the one before.
    File file;
    EXPECT_EQ(file.open(in_root("no such dir\\x.txt"), File::OpenExisting), OpenDirectoryNotFound);
    EXPECT_STREQ(file.error().c_str(), "The directory does not exist.");
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.open(in_root("x.txt"), File::OpenExisting), OpenFileNotFound);
    EXPECT_STREQ(file.error().c_str(), "The file was not found.");
    // "?" is a wildcard and not allowed in a Windows file name, so even CreateAlways cannot make
    // this file.
    EXPECT_EQ(file.open(in_root("bad?name.txt"), File::CreateAlways), OpenInvalidName);
    EXPECT_STREQ(file.error().c_str(), "The filename is invalid.");
}

TEST_F(FileTest, EmptyNameOpensNothing)
{
    File file;
    // An empty or null name reports success but opens nothing, so a caller that may have no name
    // has to ask is_open as well.
    EXPECT_EQ(file.open("", File::CreateAlways), OpenSucceeded);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.open((const char*)nullptr, File::CreateAlways), OpenSucceeded);
    EXPECT_FALSE(file.is_open());
}

TEST_F(FileTest, ExclusiveFileIsInUseForASecondOpener)
{
    String path = digits_file(in_root("busy.txt"));
    File first;
    ASSERT_EQ(first.open(path, File::OpenExisting), OpenSucceeded);
    // The flag sets differ but the answer does not: the first opener shares nothing, and that
    // alone decides.
    const uint32_t flag_sets[] = { 0x111, 0x111 | File::NoInUseRetry, File::OpenOrCreate };
    for (uint32_t flags : flag_sets) {
        File second;
        EXPECT_EQ(second.open(path, flags), OpenFileInUse) << flags;
        EXPECT_STREQ(second.error().c_str(), "The file is locked by another application.");
        EXPECT_FALSE(second.is_open());
    }
    first.close();
    File third;
    // The same flags that failed above now succeed, so the refusal came from the holder and not
    // from the request.
    EXPECT_EQ(third.open(path, 0x111), OpenSucceeded);
}

TEST_F(FileTest, SharedReadersOpenTogether)
{
    String path = digits_file(in_root("shared.txt"));
    File first;
    File second;
    ASSERT_EQ(first.open(path, 0x111), OpenSucceeded);
    ASSERT_EQ(second.open(path, 0x111), OpenSucceeded);
    char a[3] = {};
    char b[3] = {};
    EXPECT_TRUE(first.read(a, 2));
    // Each File has its own position, so this read of bytes 5 and 6 does not disturb the first
    // reader.
    EXPECT_TRUE(second.read_at(5, b, 2));
    EXPECT_STREQ(a, "01");
    EXPECT_STREQ(b, "56");
}

TEST_F(FileTest, ReaderWithoutWriteAccessAlsoLetsOthersWrite)
{
    String path = digits_file(in_root("implied.txt"));
    const uint32_t writer_flags = File::OpenExisting | File::ShareRead | File::NoInUseRetry;
    {
        // Read-only with ShareRead: ShareWrite is implied, so a writer fits in.
        File reader;
        ASSERT_EQ(reader.open(path, File::OpenExisting | File::NoWrite | File::ShareRead), OpenSucceeded);
        // Windows checks sharing in both directions. The writer needs its own ShareRead because
        // the reader already has read access, and the reader must share writing.
        File writer;
        EXPECT_EQ(writer.open(path, writer_flags), OpenSucceeded);
    }
    {
        // The same sharing with write access implies nothing.
        File holder;
        ASSERT_EQ(holder.open(path, File::OpenExisting | File::ShareRead), OpenSucceeded);
        File writer;
        EXPECT_EQ(writer.open(path, writer_flags), OpenFileInUse);
    }
}

TEST_F(FileTest, LockedRangeIsReleasedOnClose)
{
    // Wine does not keep other handles from reading a locked range, so the
    // lock shows in another opener's attempt to lock an overlapping range.
    String path = digits_file(in_root("locked.txt"));
    File owner;
    // Both files share reading and writing, so the two can be open together and any refusal below
    // comes from the locks.
    ASSERT_EQ(owner.open(path, File::OpenExisting | File::ShareRead | File::ShareWrite), OpenSucceeded);
    // Arguments are offset and length: the owner holds bytes 2 to 5 and byte 8.
    ASSERT_TRUE(owner.lock(2, 4));
    ASSERT_TRUE(owner.lock(8, 1));
    File other;
    ASSERT_EQ(other.open(path, File::OpenExisting | File::ShareRead | File::ShareWrite), OpenSucceeded);
    // This asks for bytes 5 and 6, and the overlap in byte 5 is enough to refuse it.
    EXPECT_FALSE(other.lock(5, 2));
    EXPECT_FALSE(other.error().is_empty());
    EXPECT_FALSE(other.lock(8, 1));
    // Bytes 6 and 7 lie exactly between the two locked ranges, so touching neighbours do not
    // conflict.
    EXPECT_TRUE(other.lock(6, 2));
    owner.close();
    // These are the owner's former ranges, free without an explicit unlock because close released
    // them.
    EXPECT_TRUE(other.lock(2, 4));
    EXPECT_TRUE(other.lock(8, 1));
}

TEST_F(FileTest, ClosedFileRefusesToLock)
{
    File file;
    EXPECT_FALSE(file.lock(0, 1));
    EXPECT_STREQ(file.error().c_str(), "File not open");
}

TEST_F(FileTest, WriteReadAndSize)
{
    File file;
    ASSERT_EQ(file.open(in_root("rw.bin"), File::CreateAlways), OpenSucceeded);
    // The zero byte shows that write goes by the given length. With three bytes from the String
    // and one from the text, the size comes to 4 + 3 + 1 = 8.
    const char bytes[] = { 'a', 0, 'b', 'c' };
    EXPECT_TRUE(file.write(bytes, 4));
    EXPECT_TRUE(file.write_string(String("xyz")));
    EXPECT_TRUE(file.write_text("!"));
    EXPECT_EQ(file.size(), 8);
    EXPECT_EQ(file.position(), 8);
    ASSERT_TRUE(file.seek(0));
    char back[8];
    EXPECT_TRUE(file.read(back, 8));
    EXPECT_EQ(memcmp(back, "a\0bcxyz!", 8), 0);
    // The offset counts from the end, so a negative value moves back into the file: 8 - 3 = 5.
    EXPECT_TRUE(file.seek_from_end(-3));
    EXPECT_EQ(file.position(), 5);
}

TEST_F(FileTest, ReadPastTheEnd)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("short.txt")), 0x111), OpenSucceeded);
    ASSERT_TRUE(file.seek(6));
    char buffer[10];
    // Four bytes are left after position 6, and a read that cannot be filled completely counts as
    // a failure.
    EXPECT_FALSE(file.read(buffer, 10));
    EXPECT_STREQ(file.error().c_str(), "Read past end of file");
}

TEST_F(FileTest, IllegalArguments)
{
    File file;
    ASSERT_EQ(file.open(in_root("args.txt"), File::CreateAlways), OpenSucceeded);
    char buffer[4];
    EXPECT_FALSE(file.write("x", -1));
    EXPECT_STREQ(file.error().c_str(), "Illegal block size");
    EXPECT_FALSE(file.read(buffer, -1));
    // The text for read carries the refused size, while the one for write does not.
    EXPECT_STREQ(file.error().c_str(), "Illegal block size -1");
    EXPECT_FALSE(file.read(nullptr, 2));
    EXPECT_STREQ(file.error().c_str(), "NULL block pointer");
    // A size of zero is valid for both calls and does nothing, even at the end of an empty file.
    EXPECT_TRUE(file.read(buffer, 0));
    EXPECT_TRUE(file.write("x", 0));
    // Neither the refused write nor the empty one has made the file grow.
    EXPECT_EQ(file.size(), 0);
}

TEST_F(FileTest, AccessDenied)
{
    String path = digits_file(in_root("access.txt"));
    File reader;
    ASSERT_EQ(reader.open(path, File::OpenExisting | File::NoWrite), OpenSucceeded);
    EXPECT_FALSE(reader.write("x", 1));
    EXPECT_STREQ(reader.error().c_str(), "Write access denied");
    // Truncating changes the file, so it needs write access just as write does.
    EXPECT_FALSE(reader.truncate());
    EXPECT_STREQ(reader.error().c_str(), "Write access denied");
    // The reader shares nothing, so the writer below could not open the file while it is still
    // open.
    reader.close();

    File writer;
    ASSERT_EQ(writer.open(path, File::OpenExisting | File::NoRead), OpenSucceeded);
    char buffer[2];
    EXPECT_FALSE(writer.read(buffer, 2));
    EXPECT_STREQ(writer.error().c_str(), "Read access denied");
    writer.close();
    EXPECT_STREQ(raw_read_file(path).c_str(), "0123456789");
}

TEST_F(FileTest, PositionedReadsKeepThePosition)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("at.txt")), 0x111), OpenSucceeded);
    ASSERT_TRUE(file.seek(4));
    char buffer[4] = {};
    // Bytes 7 to 9 are read, yet the position stays at 4. The fourth byte of the buffer remains
    // zero and ends the string.
    EXPECT_TRUE(file.read_at(7, buffer, 3));
    EXPECT_STREQ(buffer, "789");
    EXPECT_EQ(file.position(), 4);
    // 8 + 3 = 11 goes past the ten bytes; the position has to be restored after a failure too.
    EXPECT_FALSE(file.read_at(8, buffer, 3));
    EXPECT_EQ(file.position(), 4);
    EXPECT_FALSE(file.read_at(-1, buffer, 3));
    EXPECT_EQ(file.position(), 4);
    EXPECT_TRUE(file.read_tail(buffer, 2));
    // Two bytes are compared because the rest of the buffer may still hold what earlier reads left
    // there.
    EXPECT_EQ(memcmp(buffer, "89", 2), 0);
    EXPECT_EQ(file.position(), 4);
}

TEST_F(FileTest, SavedPositions)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("stack.txt")), 0x111), OpenSucceeded);
    ASSERT_TRUE(file.seek(1));
    file.push_position();
    // This saves the current position, 1, before moving to 5. The stack now holds 1 twice, so both
    // pops below return to 1 and the third finds nothing.
    ASSERT_TRUE(file.push_position_and_seek(5));
    EXPECT_EQ(file.position(), 5);
    ASSERT_TRUE(file.seek(9));
    file.pop_position();
    EXPECT_EQ(file.position(), 1);
    ASSERT_TRUE(file.seek(3));
    file.pop_position();
    EXPECT_EQ(file.position(), 1);
    ASSERT_TRUE(file.seek(6));
    file.pop_position();    // nothing saved: stays
    EXPECT_EQ(file.position(), 6);
}

TEST_F(FileTest, ReadTailBounds)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("tail.txt")), 0x111), OpenSucceeded);
    char buffer[11] = {};
    EXPECT_TRUE(file.read_tail(buffer, 10));
    EXPECT_STREQ(buffer, "0123456789");
    // The tail may be the whole file but no more. A size of zero is refused here, although read
    // accepts it.
    EXPECT_FALSE(file.read_tail(buffer, 11));
    EXPECT_FALSE(file.read_tail(buffer, 0));
    File closed;
    EXPECT_FALSE(closed.read_tail(buffer, 1));
}

TEST_F(FileTest, ReadBlockAt)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("block.txt")), 0x111), OpenSucceeded);
    String block("old");
    EXPECT_TRUE(file.read_block_at(block, 3, 4));
    EXPECT_STREQ(block.c_str(), "3456");
    struct Case {
        int32_t offset;
        int32_t n;
    };
    // The rows are a negative offset, a negative size, a range ending at 11 in a file of ten
    // bytes, and an offset beyond the end, which is refused even for zero bytes.
    const Case bad[] = { { -1, 2 }, { 3, -1 }, { 8, 3 }, { 11, 0 } };
    for (const Case& c : bad) {
        // The old text is set for each row to show that a failure clears the block instead of
        // leaving stale data.
        block = "old";
        EXPECT_FALSE(file.read_block_at(block, c.offset, c.n)) << c.offset << " " << c.n;
        EXPECT_TRUE(block.is_empty());
    }
    // An offset equal to the size is still valid when nothing is asked for.
    EXPECT_TRUE(file.read_block_at(block, 10, 0));
    EXPECT_TRUE(block.is_empty());
}

// Every failure leaves its reason, on an open file and on one never opened.
TEST_F(FileTest, EveryFailureLeavesAnErrorText)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("failures.txt")), 0x111), OpenSucceeded);
    File memory;
    ASSERT_EQ(memory.open(digits_file(in_root("memory.txt")), 0x111), OpenSucceeded);
    ASSERT_TRUE(memory.load_into_memory());
    char buffer[16];
    String block;
    struct Case {
        const char* what;
        File& file;
        // Lambdas without captures convert to plain function pointers, so each row can hold its
        // own failing call; file, buffer and block are passed in.
        bool (*fail)(File& file, char* buffer, String& block);
        const char* error;
    };
    // This object is never used for a call. Its address marks the rows that need an unopened file,
    // and the loop replaces it with a fresh one.
    File closed;
    const Case cases[] = {
        { "tail too long", file, [](File& f, char* b, String&) { return f.read_tail(b, 11); }, "Illegal block size 11" },
        { "tail of nothing", file, [](File& f, char* b, String&) { return f.read_tail(b, 0); }, "Illegal block size 0" },
        { "block past the end", file, [](File& f, char*, String& s) { return f.read_block_at(s, 8, 3); },
          "Read past end of file" },
        { "seek before the start in memory", memory, [](File& f, char*, String&) { return f.seek(-1); },
          "Illegal file position -1" },
        { "seek on a closed file", closed, [](File& f, char*, String&) { return f.seek(0); }, "File not open" },
        { "seek from the end of a closed file", closed, [](File& f, char*, String&) { return f.seek_from_end(0); },
          "File not open" },
        { "tail of a closed file", closed, [](File& f, char* b, String&) { return f.read_tail(b, 1); }, "File not open" },
        { "block of a closed file", closed, [](File& f, char*, String& s) { return f.read_block_at(s, 0, 0); },
          "File not open" },
        { "all of a closed file", closed, [](File& f, char*, String& s) { return f.read_all(s); }, "File not open" },
    };
    for (const Case& c : cases) {
        // Each closed case gets a file of its own, so no earlier text stays.
        File fresh;
        File& target = &c.file == &closed ? fresh : c.file;
        EXPECT_FALSE(c.fail(target, buffer, block)) << c.what;
        EXPECT_STREQ(target.error().c_str(), c.error) << c.what;
    }
}

TEST_F(FileTest, ReadAllKeepsThePosition)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("all.txt")), 0x111), OpenSucceeded);
    ASSERT_TRUE(file.seek(7));
    String all;
    // The result starts at byte 0 although the position is 7, and the position is put back
    // afterwards.
    EXPECT_TRUE(file.read_all(all));
    EXPECT_STREQ(all.c_str(), "0123456789");
    EXPECT_EQ(file.position(), 7);
    File closed;
    all = "x";
    // The failure also empties the string, so the caller does not go on with old text.
    EXPECT_FALSE(closed.read_all(all));
    EXPECT_TRUE(all.is_empty());
}

TEST_F(FileTest, ReadTextStopsAtTheZeroByte)
{
    String path = in_root("texts.bin");
    String data;
    data.append("first");
    data.append('\0');
    // The second text spans more than one of read_text's chunks.
    for (int32_t i = 0; i < 3000; ++i)
        data.append((char)('a' + i % 26));
    data.append('\0');
    data.append("tail");
    ASSERT_TRUE(raw_write_file(path, data.c_str(), (DWORD)data.length()));
    File file;
    ASSERT_EQ(file.open(path, 0x111), OpenSucceeded);
    EXPECT_STREQ(file.read_text().c_str(), "first");
    // The zero byte is consumed but not returned: five characters and the terminator give position
    // 6.
    EXPECT_EQ(file.position(), 6);
    String second = file.read_text();
    EXPECT_EQ(second.length(), 3000);
    EXPECT_EQ(second.last_char(), 'a' + 2999 % 26);
    // 6 + 3000 + 1 = 3007, so reading in chunks must not leave the position behind the chunk in
    // which the zero byte was found.
    EXPECT_EQ(file.position(), 3007);
    // The last text has no zero byte; the end of the file ends it, at 3007 + 4 = 3011. A further
    // call gives an empty string.
    EXPECT_STREQ(file.read_text().c_str(), "tail");
    EXPECT_EQ(file.position(), 3011);
    EXPECT_TRUE(file.read_text().is_empty());
}

TEST_F(FileTest, LineEnds)
{
    struct Case {
        const char* before;
        bool ends;
        const char* after;
    };
    // A lone "\r" or "\n" counts as a line end and is not completed to a pair. An empty file does
    // not count as ended and receives one.
    const Case cases[] = {
        { "line", false, "line\r\n" },
        { "line\r\n", true, "line\r\n" },
        { "line\n", true, "line\n" },
        { "line\r", true, "line\r" },
        { "", false, "\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        String path = in_root("lines.txt");
        ASSERT_TRUE(raw_write_file(path, c.before));
        File file;
        // SeekToEnd puts the position where a missing line end has to go.
        ASSERT_EQ(file.open(path, File::OpenExisting | File::SeekToEnd), OpenSucceeded);
        EXPECT_EQ(file.ends_with_line_end(), c.ends);
        EXPECT_TRUE(file.ensure_line_end());
        file.close();
        EXPECT_STREQ(raw_read_file(path).c_str(), c.after);
    }
}

TEST_F(FileTest, TruncateAndReplaceContents)
{
    String path = digits_file(in_root("cut.txt"));
    File file;
    ASSERT_EQ(file.open(path, File::OpenExisting), OpenSucceeded);
    ASSERT_TRUE(file.seek(4));
    // The file is cut at the current position, so bytes 0 to 3 remain.
    EXPECT_TRUE(file.truncate());
    EXPECT_EQ(file.size(), 4);
    ASSERT_TRUE(file.seek(2));
    // The position of 2 does not matter here: the result is "ab" and not "01ab", because the old
    // contents go completely.
    EXPECT_TRUE(file.replace_contents(String("ab")));
    EXPECT_EQ(file.size(), 2);
    file.close();
    EXPECT_STREQ(raw_read_file(path).c_str(), "ab");
}

TEST_F(FileTest, SeekToEndAppends)
{
    String path = digits_file(in_root("append.txt"));
    File file;
    // Without SeekToEnd writing would begin at byte 0 and give "AB23456789".
    ASSERT_EQ(file.open(path, File::OpenExisting | File::SeekToEnd), OpenSucceeded);
    EXPECT_EQ(file.position(), 10);
    EXPECT_TRUE(file.write_text("AB"));
    file.close();
    EXPECT_STREQ(raw_read_file(path).c_str(), "0123456789AB");
}

TEST_F(FileTest, CloseAfterOpenOnlyCreates)
{
    String path = in_root("touched.txt");
    File file;
    EXPECT_EQ(file.open(path, File::CreateNew | File::CloseAfterOpen), OpenSucceeded);
    EXPECT_FALSE(file.is_open());
    EXPECT_TRUE(raw_exists(path));
    // Access belongs to an open file, so both answers are false although the opening succeeded.
    EXPECT_FALSE(file.can_read());
    EXPECT_FALSE(file.can_write());
}

TEST_F(FileTest, LargeWritesGoOutWhole)
{
    // Two full pieces and a shorter rest make the write loop take all its turns, including the
    // uneven last one.
    const int32_t size = File::WritePiece * 2 + 12345;
    String data;
    data.set_length(size);
    // The second term shifts the pattern after each 1000 bytes, which helps a repeated or
    // misplaced piece to show in the comparison.
    for (int32_t i = 0; i < size; ++i)
        data.at(i) = (char)(i * 7 + i / 1000);
    String path = in_root("large.bin");
    File file;
    ASSERT_EQ(file.open(path, File::CreateAlways), OpenSucceeded);
    EXPECT_TRUE(file.write_string(data));
    EXPECT_EQ(file.size(), size);
    file.close();
    String back = raw_read_file(path);
    ASSERT_EQ(back.length(), size);
    EXPECT_EQ(memcmp(back.c_str(), data.c_str(), (size_t)size), 0);
}

TEST_F(FileTest, FlushEachWriteKeepsTheData)
{
    String path = in_root("flushed.txt");
    File file;
    // ShareRead is needed because the text is read back through another handle while this file is
    // still open.
    ASSERT_EQ(file.open(path, File::CreateAlways | File::ShareRead), OpenSucceeded);
    file.set_flush_each_write(true);
    EXPECT_TRUE(file.write_text("now"));
    EXPECT_STREQ(raw_read_file(path).c_str(), "now");
}

TEST_F(FileTest, InMemoryChangesAreWrittenBackOnClose)
{
    String path = digits_file(in_root("memory.txt"));
    File file;
    ASSERT_EQ(file.open(path, File::OpenExisting | File::ShareRead | File::LoadIntoMemory), OpenSucceeded);
    EXPECT_TRUE(file.in_memory());
    // Loading alone does not mark the image as changed; the write below does.
    EXPECT_FALSE(file.dirty());
    EXPECT_EQ(file.size(), 10);
    char buffer[3] = {};
    EXPECT_TRUE(file.read(buffer, 2));
    EXPECT_STREQ(buffer, "01");
    ASSERT_TRUE(file.seek(3));
    EXPECT_TRUE(file.write("xy", 2));
    EXPECT_TRUE(file.dirty());
    // The write of two bytes at 3 left the position at 5, so the image shrinks from "012xy56789"
    // to "012xy".
    EXPECT_TRUE(file.truncate());
    // Nothing reaches the disk before close.
    EXPECT_STREQ(raw_read_file(path).c_str(), "0123456789");
    file.close();
    EXPECT_FALSE(file.is_open());
    EXPECT_STREQ(raw_read_file(path).c_str(), "012xy");
}

TEST_F(FileTest, InMemoryReadPastTheEnd)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("memend.txt")), 0x111 | File::LoadIntoMemory), OpenSucceeded);
    // Position 6 leaves four bytes, and the image reports the short read with the same text as a
    // file on disk.
    ASSERT_TRUE(file.seek_from_end(-4));
    char buffer[10];
    EXPECT_FALSE(file.read(buffer, 10));
    EXPECT_STREQ(file.error().c_str(), "Read past end of file");
}

TEST_F(FileTest, InMemoryImageThatWasOnlyReadIsNotWritten)
{
    String path = digits_file(in_root("untouched.txt"));
    // An old date makes a rewrite visible: writing back the same bytes would leave the contents
    // equal but move the file's time to the present.
    const DateTime old_time = make_date_time(2001, 2, 3, 4, 5, 6);
    {
        // The block closes setter before the next opening, which its exclusive hold would
        // otherwise refuse.
        File setter;
        ASSERT_EQ(setter.open(path, File::OpenExisting), OpenSucceeded);
        ASSERT_TRUE(setter.set_time(old_time));
    }
    File file;
    ASSERT_EQ(file.open(path, File::OpenExisting | File::LoadIntoMemory | File::SeekToEnd), OpenSucceeded);
    EXPECT_EQ(file.position(), 10);
    String all;
    EXPECT_TRUE(file.read_all(all));
    EXPECT_STREQ(all.c_str(), "0123456789");
    file.close();
    EXPECT_EQ(DateTime::compare(raw_modified(path), old_time), 0);
    EXPECT_STREQ(raw_read_file(path).c_str(), "0123456789");
}

TEST_F(FileTest, LoadIntoMemoryKeepsThePosition)
{
    File file;
    ASSERT_EQ(file.open(digits_file(in_root("carry.txt")), 0x111), OpenSucceeded);
    ASSERT_TRUE(file.seek(6));
    // The image must hold the file from byte 0, yet the position of 6 carries over, so the next
    // text is "6789" and not all the digits.
    EXPECT_TRUE(file.load_into_memory());
    EXPECT_EQ(file.position(), 6);
    EXPECT_STREQ(file.read_text().c_str(), "6789");
}

TEST_F(FileTest, LoadFailureGivesCodeSix)
{
    File file;
    String path = digits_file(in_root("noread.txt"));
    // NoRead does not stand in the way of opening, but the image cannot be filled. The file must
    // not stay open after that, or the caller would hold it despite the error code.
    EXPECT_EQ(file.open(path, File::OpenExisting | File::NoRead | File::LoadIntoMemory), OpenLoadFailed);
    EXPECT_STREQ(file.error().c_str(), "Failed to read the file into memory.");
    EXPECT_FALSE(file.is_open());
}

TEST_F(FileTest, TemporaryNames)
{
    String directory = in_root("sub");
    ASSERT_TRUE(CreateDirectoryA(directory.c_str(), nullptr));
    struct Case {
        uint32_t resolution;
        String name;
        String expected_directory;
    };
    // The first resolution takes the name as the directory itself, the second takes the directory
    // that holds the named file, and the third needs no name.
    const Case cases[] = {
        { File::TempInNamedDirectory, directory, directory + "\\QPT" },
        { File::TempBesideName, directory + "\\anything.txt", directory + "\\QPT" },
        { File::TempInTempDirectory, String(), String(temp_directory()) + "\\QPT" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        File file;
        // CreateNew would fail on the file the platform made for the name:
        // the temporary resolutions create always.
        ASSERT_EQ(file.open(c.name, c.resolution | File::CreateNew), OpenSucceeded);
        // name() gives the generated path and not the argument, and it is still available after
        // close for reading back and deleting.
        EXPECT_TRUE(file.name().starts_with(c.expected_directory.c_str())) << file.name().c_str();
        EXPECT_TRUE(file.write_text("temp"));
        file.close();
        EXPECT_STREQ(raw_read_file(file.name()).c_str(), "temp");
        // The last row puts its file in the shared temporary directory, outside the root that
        // TearDown removes.
        DeleteFileA(file.name().c_str());
    }
}

TEST_F(FileTest, NameInTheTemporaryDirectory)
{
    File file;
    // The process id keeps test runs that go on at the same time from using the same file.
    String leaf = String::formatted("qpk file test %lu.txt", GetCurrentProcessId());
    ASSERT_EQ(file.open(leaf, File::NameInTempDirectory | File::CreateAlways), OpenSucceeded);
    String expected = String(temp_directory()) + "\\" + leaf;
    EXPECT_STREQ(file.name().c_str(), expected.c_str());
    file.close();
    EXPECT_TRUE(raw_exists(expected));
    DeleteFileA(expected.c_str());
}

TEST_F(FileTest, SetTimeRoundTrips)
{
    String path = digits_file(in_root("time.txt"));
    // Dates in summer and winter take the local-time conversion through both halves of the year,
    // and times next to midnight let a shifted hour change the date.
    const DateTime times[] = {
        make_date_time(1998, 12, 25, 15, 7, 8),
        make_date_time(2003, 7, 1, 0, 0, 0),
        make_date_time(1995, 1, 31, 23, 59, 58),
    };
    for (const DateTime& when : times) {
        File file;
        ASSERT_EQ(file.open(path, File::OpenExisting), OpenSucceeded);
        EXPECT_TRUE(file.set_time(when));
        file.close();
        EXPECT_EQ(DateTime::compare(raw_modified(path), when), 0) << when.year;
    }
    File closed;
    EXPECT_FALSE(closed.set_time(times[0]));
    File file;
    ASSERT_EQ(file.open(path, File::OpenExisting), OpenSucceeded);
    // Month 13 cannot be converted to a file time, so the call fails although the file is open.
    EXPECT_FALSE(file.set_time(make_date_time(1998, 13, 1, 0, 0, 0)));
}

TEST_F(FileTest, ReportWithoutRequiredReturnsTheCode)
{
    File file;
    // Without Required a failure comes back to the caller as a code, with the reason in error().
    EXPECT_EQ(file.open_or_report(in_root("absent.txt").c_str(), 0x111), OpenFileNotFound);
    EXPECT_STREQ(file.error().c_str(), "The file was not found.");
}

TEST_F(FileTest, RequiredFileThatIsMissingIsFatal)
{
    String path = in_root("missing.txt");
    File file;
    // The call ends the process instead of returning, so EXPECT_EXIT runs it in a child process
    // and checks exit code 1 and the error output. In the pattern, "\\s*" allows blanks or line
    // breaks between the message, the path and the reason.
    EXPECT_EXIT(file.open_or_report(path.c_str(), 0x111 | File::Required), ::testing::ExitedWithCode(1),
                "Failed to open required file:\\s*.*missing\\.txt\\s*The file was not found\\.");
}
