// FileRecord: the names that stay inside, every field read in place, the codes in order, and truncation.
#include "archive/file_record.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "tests/archive/archive_builders.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

TEST(FileRecord, ContainedNames)
{
    struct Case {
        const char* name;
        bool contained;
    };
    const Case cases[] = {
        { "a.txt", true },
        { "sub\\b.dll", true },
        { "a..b", true },
        { "..a", true },
        { "a..", true },
        { "dir.\\x", true },
        { ".\\x", true },
        { "a\\", true },
        { "", false },
        { "C:\\x", false },
        { "c:x", false },
        { "\\x", false },
        { "/x", false },
        { "\\\\srv\\s\\x", false },
        { "..", false },
        { "..\\x", false },
        { "a\\..\\b", false },
        { "a\\..", false },
        { "a/../b", false },
        { "../x", false },
        { "a:b", false },
        { "a\\b:stream", false },
        { "a/b", false },
        { "a;b.txt", false },
        { "sub;x\\b", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_contained_name(c.name), c.contained) << "\"" << c.name << "\"";
    EXPECT_FALSE(is_contained_name(nullptr));
}

// A Destination without a backslash renames the file in its kind's folder
// and is checked as a name; one with a backslash is a place, which may lie
// anywhere.
TEST(FileRecord, RenamingDestinationsStayInTheirFolder)
{
    struct Case {
        const char* destination;
        ArchiveCode want;
    };
    const Case cases[] = {
        { "", ArchiveOk },
        { "new name.txt", ArchiveOk },
        { "%SystemDir%\\", ArchiveOk },
        { "..\\elsewhere\\x.txt", ArchiveOk },
        { "../x", CorruptRecordNameEscapes },
        { "..", CorruptRecordNameEscapes },
        { "a:b", CorruptRecordNameEscapes },
        { "C:x", CorruptRecordNameEscapes },
        { "a/b", CorruptRecordNameEscapes },
        { "a;b", CorruptRecordNameEscapes },
    };
    for (const Case& c : cases) {
        RecordParts parts;
        parts.destination = c.destination;
        String block = record_bytes(parts);
        PayloadCursor cursor;
        cursor.set(block.c_str(), block.length());
        FileRecord r;
        EXPECT_EQ(read_file_record(cursor, parts.contents.length(), r), c.want) << "\"" << c.destination << "\"";
    }
}

RecordParts shortcut_record()
{
    RecordParts r;
    r.name = "bin\\tool.exe";
    r.kind = FileKindSharedDir;
    r.flags = FileFlagDesktopShortcut | FileOverwriteIfMissing;
    r.attributes = 0x21;
    r.contents = String("MZ\0\x01tool", 8);
    r.file_time.year = 2003;
    r.file_time.month = 4;
    r.file_time.second = 9;
    r.text = "Tool";
    r.icon_file = "tool.ico";
    r.arguments = "/q";
    r.destination = "%SystemDir%\\";
    return r;
}

// Two records in one block, the first with an IconFile and the second
// without: each field is found where it lies, and the second record starts
// right after the first one's Destination.
TEST(FileRecord, EveryFieldIsReadInPlace)
{
    RecordParts first = shortcut_record();
    RecordParts second;
    second.name = "readme.txt";
    second.flags = FileFlagPermanent;
    second.icon_file = "not written";
    second.text = "text";
    second.destination = "dest";
    String block = record_bytes(first) + record_bytes(second);
    PayloadCursor cursor;
    cursor.set(block.c_str(), block.length());

    FileRecord r;
    ASSERT_EQ(read_file_record(cursor, first.contents.length(), r), ArchiveOk);
    EXPECT_EQ(r.name, block.c_str());
    EXPECT_STREQ(r.name, "bin\\tool.exe");
    EXPECT_EQ(r.kind, FileKindSharedDir);
    EXPECT_EQ(r.flags, FileFlagDesktopShortcut | FileOverwriteIfMissing);
    EXPECT_EQ(r.attributes, 0x21u);
    EXPECT_EQ(r.size, 8);
    EXPECT_EQ(r.contents, block.c_str() + 13 + 12);
    EXPECT_EQ(memcmp(r.contents, "MZ\0\x01tool", 8), 0);
    EXPECT_EQ(r.checksum, archive_checksum(first.contents));
    EXPECT_EQ(r.file_time.year, 2003);
    EXPECT_EQ(r.file_time.second, 9);
    EXPECT_STREQ(r.text, "Tool");
    EXPECT_STREQ(r.icon_file, "tool.ico");
    EXPECT_STREQ(r.arguments, "/q");
    EXPECT_STREQ(r.destination, "%SystemDir%\\");
    EXPECT_EQ(cursor.offset(), record_bytes(first).length());

    ASSERT_EQ(read_file_record(cursor, second.contents.length(), r), ArchiveOk);
    EXPECT_STREQ(r.name, "readme.txt");
    EXPECT_STREQ(r.icon_file, "");
    EXPECT_STREQ(r.text, "text");
    EXPECT_STREQ(r.arguments, "");
    EXPECT_STREQ(r.destination, "dest");
    EXPECT_EQ(cursor.remaining(), 0);
}

// An empty file still carries a checksum: the start value of the sum.
TEST(FileRecord, EmptyFileHasTheStartValueAsItsChecksum)
{
    RecordParts parts;
    parts.contents = String();
    String block = record_bytes(parts);
    PayloadCursor cursor;
    cursor.set(block.c_str(), block.length());
    FileRecord r;
    ASSERT_EQ(read_file_record(cursor, 0, r), ArchiveOk);
    EXPECT_EQ(r.checksum, 0x79E2BC9Du);
    EXPECT_EQ(r.size, 0);

    parts.checksum_delta = 0 - ChecksumStart;
    block = record_bytes(parts);
    cursor.set(block.c_str(), block.length());
    EXPECT_EQ(read_file_record(cursor, 0, r), CorruptRecordChecksum);
}

// Each case spoils a record in one or two ways; the earlier check wins.
TEST(FileRecord, CodesInTheOrderOfTheChecks)
{
    struct Case {
        const char* what;
        void (*spoil)(RecordParts&);
        int32_t size;    // -2: the contents' length
        ArchiveCode want;
    };
    const Case cases[] = {
        { "empty name", [](RecordParts& r) { r.name = ""; }, -2, CorruptRecordName },
        { "empty name, size -1", [](RecordParts& r) { r.name = ""; }, -1, CorruptRecordName },
        { "escaping name", [](RecordParts& r) { r.name = "..\\boot.ini"; }, -2, CorruptRecordNameEscapes },
        { "drive name, bad sum", [](RecordParts& r) { r.name = "C:\\x"; r.checksum_delta = 1; }, -2,
          CorruptRecordNameEscapes },
        { "size -1", [](RecordParts&) {}, -1, CorruptRecordSizeNegative },
        { "size too large", [](RecordParts&) {}, MaxFileSize + 1, CorruptRecordSizeTooLarge },
        { "size -1, bad sum", [](RecordParts& r) { r.checksum_delta = 1; }, -1, CorruptRecordSizeNegative },
        { "size past the block", [](RecordParts&) {}, 1000, CorruptRecordPastBlock },
        { "checksum", [](RecordParts& r) { r.checksum_delta = 1; }, -2, CorruptRecordChecksum },
    };
    for (const Case& c : cases) {
        RecordParts parts = shortcut_record();
        c.spoil(parts);
        String block = record_bytes(parts);
        PayloadCursor cursor;
        cursor.set(block.c_str(), block.length());
        FileRecord r;
        EXPECT_EQ(read_file_record(cursor, c.size == -2 ? parts.contents.length() : c.size, r), c.want) << c.what;
    }
}

// Every prefix of a valid record, each in a buffer of exactly its length so
// that the sanitizer sees a read past it, is refused as running past the
// block, whatever field the cut falls into.
TEST(FileRecord, TruncatedRecordRunsPastTheBlock)
{
    RecordParts parts = shortcut_record();
    String whole = record_bytes(parts);
    for (int32_t cut = 0; cut < whole.length(); ++cut) {
        char* bytes = new char[cut > 0 ? cut : 1];
        memcpy(bytes, whole.c_str(), (size_t)cut);
        PayloadCursor cursor;
        cursor.set(bytes, cut);
        FileRecord r;
        EXPECT_EQ(read_file_record(cursor, parts.contents.length(), r), CorruptRecordPastBlock) << cut;
        delete[] bytes;
    }
}

}  // namespace
