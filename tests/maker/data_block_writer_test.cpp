// The data block writer against the engine's record reader: every record read back, escaping names refused.
#include "maker/data_block_writer.h"

#include "archive/checksum.h"
#include "archive/data_block.h"
#include "archive/file_record.h"
#include "archive/layout.h"
#include "archive/product_flags.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

Vector<PackagedFile> sample_files()
{
    Vector<PackagedFile> files;
    PackagedFile& tool = *files.push_back();
    tool.name = "tool.exe";
    tool.flags = FileFlagDesktopShortcut | FileFlagProgramGroupShortcut;
    tool.attributes = 0x21;
    tool.contents = String("MZ\0tool", 7);
    tool.file_time.year = 2004;
    tool.file_time.month = 2;
    tool.text = "Tool";
    tool.icon_file = "tool.ico";
    tool.arguments = "/x";
    PackagedFile& empty = *files.push_back();
    empty.name = "docs\\empty.txt";
    empty.flags = FileOverwriteNever;
    PackagedFile& font = *files.push_back();
    font.name = "demo.ttf";
    font.kind = FileKindFontsDir;
    font.contents = String("font bytes");
    font.text = "Demo Regular";
    font.destination = "%FontsDir%\\";
    return files;
}

// A block that lies whole in the section never needs a volume.
class NoVolumes : public VolumeSource {
public:
    bool open_volume(int32_t number) override
    {
        ADD_FAILURE() << "volume " << number << " was asked for";
        return false;
    }
    int64_t volume_size() override { return -1; }
    bool read_volume(int32_t, void*, int32_t) override { return false; }
    void close_volume() override {}
    bool try_again(int32_t, int32_t) override { return false; }
};

// The block the maker writes, stored plainly and compressed, passes the
// engine's assembly, checksum and decoding, and reads back record by record
// into the very fields it was written from.
TEST(DataBlockWriter, EngineReadsEveryRecordBack)
{
    Vector<PackagedFile> files = sample_files();
    String block, error;
    Vector<int32_t> sizes;
    ASSERT_TRUE(write_data_block(files, block, sizes, error)) << error.c_str();
    ASSERT_EQ(sizes.count(), 3);
    for (bool compressed : { false, true }) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        String stored;
        ASSERT_TRUE(store_data_block(block, compressed, 6, 2, stored, error)) << error.c_str();
        InstallerParts parts;
        parts.section.set(stored.c_str(), stored.length());
        parts.header.fields.payload_length = stored.length();
        parts.header.fields.data_block_size = stored.length();
        parts.header.fields.data_block_checksum = archive_checksum(stored);
        parts.script.product_flags = compressed ? CompressedData : 0;
        NoVolumes volumes;
        DataBlock data;
        ASSERT_EQ(assemble_data_block(parts, volumes, data), ArchiveOk);
        ASSERT_EQ(verify_data_block(parts, data), ArchiveOk);
        ASSERT_EQ(decode_data_block(parts, data), ArchiveOk);
        for (int32_t i = 0; i < files.count(); ++i) {
            const PackagedFile& f = *files.get(i);
            FileRecord r;
            ASSERT_EQ(read_file_record(data.cursor, *sizes.get(i), r), ArchiveOk) << i;
            EXPECT_STREQ(r.name, f.name.c_str());
            EXPECT_EQ(r.kind, f.kind);
            EXPECT_EQ(r.flags, f.flags);
            EXPECT_EQ(r.attributes, f.attributes);
            EXPECT_TRUE(String(r.contents, r.size).equals(f.contents)) << i;
            EXPECT_EQ(DateTime::compare(r.file_time, f.file_time), 0);
            EXPECT_STREQ(r.text, f.text.c_str());
            EXPECT_STREQ(r.icon_file, f.icon_file.c_str());
            EXPECT_STREQ(r.arguments, f.arguments.c_str());
            EXPECT_STREQ(r.destination, f.destination.c_str());
        }
        EXPECT_EQ(data.cursor.remaining(), 0);
    }
}

// A name the engine would refuse is never written, whatever its source.
TEST(DataBlockWriter, EscapingNamesAreRefusedWithTheEnginesCode)
{
    const char* names[] = { "..\\x.dll", "C:\\x.dll", "\\x.dll", "a\\..\\..\\x.dll", "x.dll:hidden" };
    for (const char* name : names) {
        Vector<PackagedFile> files = sample_files();
        files.at(1)->name = name;
        String block("kept"), error;
        Vector<int32_t> sizes;
        EXPECT_FALSE(write_data_block(files, block, sizes, error)) << name;
        EXPECT_NE(error.find(name), -1) << error.c_str();
        EXPECT_NE(error.find("(code 87)"), -1) << error.c_str();
        EXPECT_STREQ(block.c_str(), "kept");
        EXPECT_EQ(sizes.count(), 0);
    }
}

}  // namespace
