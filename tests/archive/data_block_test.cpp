// The data block: in place or assembled from volumes, the source's prompts, the checksum and the decoding.
#include "archive/data_block.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "tests/archive/archive_builders.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

namespace {

// Volumes held in memory by number. The volumes queued for a number appear
// one at each prompt for that number, as the disks the user inserts; with
// none left the prompt gives up. Every call that matters is written down.
class FakeVolumes : public VolumeSource {
public:
    // bytes is the complete volume, header included; a second put for the same number replaces the
    // first.
    void put(int32_t number, const String& bytes) { set(number, bytes, 0); }
    // The slot stays invisible to open_volume until try_again moves it to present, so a test can
    // make the first attempt fail and a later one succeed.
    void supply_on_retry(int32_t number, const String& bytes) { queued.append(Slot{ number, bytes, 0 }); }
    // A volume of serial and n data bytes that are never made: reading them
    // leaves the destination as it was, as only the assembly's arithmetic
    // is under test with such a volume.
    void put_filled(int32_t number, int32_t serial, int64_t n)
    {
        // Only the four serial bytes exist in memory. The n data bytes are kept as a count in
        // filled, so volume_size reports 4 + n without allocating them.
        String header;
        put_32(header, (uint32_t)serial);
        set(number, header, n);
    }

    bool open_volume(int32_t number) override
    {
        // The expectation only records a failure and the call goes on, so a missing close shows up
        // here at the next open.
        EXPECT_EQ(open_number, 0) << "a volume was opened while another was open";
        for (int32_t i = 0; i < present.count(); ++i)
            if (present.get(i)->number == number) {
                open_number = number;
                // A copy, so replacing the volume in present later does not change what the reads
                // of the open one see.
                open = *present.get(i);
                return true;
            }
        return false;
    }
    // -1 stands for a size that cannot be determined. filled is 64 bits wide, so the sum is as
    // well.
    int64_t volume_size() override { return unknown_size ? -1 : open.bytes.length() + open.filled; }
    bool read_volume(int32_t offset, void* destination, int32_t n) override
    {
        // Logged before any check, so a read that fails is in the log too; the tests rely on that
        // to see which read stopped the assembly.
        reads.append_format("%d@%d+%d;", open_number, offset, n);
        // The header read at offset 0 still succeeds, so the failure strikes only after the serial
        // has been read.
        if (offset > 0 && fail_data_reads)
            return false;
        // A read right behind the header of a filled volume succeeds without touching destination.
        // The header read at offset 0 falls through to the ordinary path below, since its bytes
        // are real.
        if (open.filled > 0 && offset == (int32_t)sizeof(VolumeHeader))
            return n <= open.filled;
        // The sum is formed in 64 bits so that a large offset plus a large n cannot overflow
        // before the comparison.
        if (offset < 0 || n < 0 || (int64_t)offset + n > open.bytes.length())
            return false;
        memcpy(destination, open.bytes.c_str() + offset, (size_t)n);
        return true;
    }
    void close_volume() override
    {
        EXPECT_NE(open_number, 0) << "a volume was closed that was not open";
        open_number = 0;
    }
    // Returning true means the volume for number may have changed and is worth opening again;
    // false ends the assembly with ArchiveVolumeAbandoned.
    bool try_again(int32_t number, int32_t attempts) override
    {
        prompts.append_format("%d/%d;", number, attempts);
        // The search runs from the front, so volumes queued for one number come out in the order
        // they were supplied.
        for (int32_t i = 0; i < queued.count(); ++i)
            if (queued.get(i)->number == number) {
                // Copied before remove_at, because the pointer from get refers to the element that
                // is about to go.
                Slot slot = *queued.get(i);
                queued.remove_at(i);
                set(number, slot.bytes, 0);
                return true;
            }
        return false;
    }
    void progress(int32_t percent) override { percents.append(percent); }

    // The attempts part shows why the prompt came: 1 after a volume that could not be opened, 2
    // after one that was opened and refused.
    String prompts;             // "number/attempts;" per try_again
    String reads;               // "number@offset+n;" per read_volume
    Vector<int32_t> percents;
    bool fail_data_reads = false;
    bool unknown_size = false;
    int32_t open_number = 0;    // 0 when no volume is open

private:
    struct Slot {
        int32_t number;
        String bytes;
        // Data bytes that follow bytes but exist only as a count; 0 for an ordinary volume.
        int64_t filled;
    };
    // Keeps at most one slot per number. open_volume takes the first match, so an old slot left in
    // place would hide the new one.
    void set(int32_t number, const String& bytes, int64_t filled)
    {
        for (int32_t i = 0; i < present.count(); ++i)
            if (present.get(i)->number == number) {
                present.remove_at(i);
                break;
            }
        present.append(Slot{ number, bytes, filled });
    }

    Vector<Slot> present, queued;
    Slot open = Slot{ 0, String(), 0 };
};

String volume(int32_t serial, const String& data)
{
    String out;
    put_32(out, (uint32_t)serial);
    out.append(data);
    return out;
}

// Neighbouring bytes differ by 7, and since 7 is odd the values repeat only after 256 bytes. A
// chunk copied to the wrong place within that span therefore changes the result.
String pattern(int32_t n)
{
    String out;
    for (int32_t i = 0; i < n; ++i)
        out.append((char)(i * 7 + 3));
    return out;
}

// Not zero, so that a block wrongly taken from the start of the section would begin with the 'H'
// filler.
constexpr int32_t Offset = 40;
// 500 is 0x1F4, stored as F4 01 00 00; the volume bytes written out by hand below are based on it.
constexpr int32_t Serial = 500;

// A payload section whose data block starts at Offset and holds the first
// present bytes of block, followed by tail bytes of zero fill.
struct Installer {
    // block is the complete data block, of which only the first present bytes go into the section.
    // Size and checksum describe the whole, so a smaller present makes the assembly fetch the rest
    // from volumes.
    Installer(const String& block, int32_t present, int32_t tail = 0, uint64_t flags = 0)
    {
        section.insert_repeated('H', 0, Offset);
        section.append(block.substring(0, present));
        section.insert_repeated('\0', section.length(), tail);
        // parts.section refers to the buffer of section rather than to a copy, so section must
        // stay unchanged and alive while parts is used.
        parts.section.set(section.c_str(), section.length());
        parts.header.data_block_offset = Offset;
        // The tail is left out: with present 30 and tail 16 the section is 86 bytes long but the
        // payload ends at 70. The fill must not be taken for block data.
        parts.header.fields.payload_length = Offset + present;
        parts.header.fields.data_block_size = block.length();
        parts.header.fields.data_block_checksum = archive_checksum(block);
        parts.script.volume_serial = Serial;
        parts.script.product_flags = flags;
    }
    String section;
    InstallerParts parts;
};

String cursor_bytes(const PayloadCursor& cursor)
{
    return String(cursor.start(), cursor.size());
}

TEST(DataBlock, WholeBlockInTheSectionIsUsedInPlace)
{
    String block = pattern(60);
    const int32_t presents[] = { 60, 61, 200 };    // the payload may run on past the block
    for (int32_t present : presents) {
        String longer = block + pattern(present - 60);
        Installer in(longer, present);
        // The constructor recorded the length of longer, so the size is set back to 60 to make the
        // extra bytes something behind the block.
        in.parts.header.fields.data_block_size = 60;
        // Moves the section's cursor off its start; the block must be found from the start of the
        // section, not from the current position.
        ignore(in.parts.section.seek(7));
        FakeVolumes volumes;
        DataBlock data;
        ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk) << present;
        // Equal pointers show that the block was not copied.
        EXPECT_EQ(data.cursor.start(), in.section.c_str() + Offset) << present;
        EXPECT_EQ(data.cursor.size(), 60);
        EXPECT_EQ(data.cursor.offset(), 0);
        EXPECT_TRUE(data.stored.is_empty());
        EXPECT_EQ(data.volume_count, 0);
        EXPECT_TRUE(volumes.reads.is_empty());
        EXPECT_TRUE(volumes.prompts.is_empty());
        EXPECT_EQ(volumes.percents.count(), 0);
    }
}

// Serials follow one another, also across the 32-bit wrap.
TEST(DataBlock, TwoVolumesAssembleByteForByte)
{
    // The second volume's serial is 501 for the first case, 0 after -1, and INT_MIN after INT_MAX.
    const int32_t serials[] = { Serial, -1, INT_MAX };
    for (int32_t serial : serials) {
        String block = pattern(100);
        Installer in(block, 30, 16);
        in.parts.script.volume_serial = serial;
        FakeVolumes volumes;
        volumes.put(2, volume(serial, block.substring(30, 40)));
        // Added as unsigned, since INT_MAX + 1 would overflow a signed integer.
        volumes.put(3, volume((int32_t)((uint32_t)serial + 1), block.substring(70)));
        DataBlock data;
        ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk) << serial;
        EXPECT_TRUE(data.stored.equals(block));
        EXPECT_EQ(data.cursor.start(), data.stored.c_str());
        EXPECT_EQ(data.cursor.size(), 100);
        EXPECT_EQ(data.volume_count, 2);
        // 30 of the 100 bytes are in the section, so the volumes bring 40 and 30. Each is read as
        // a four-byte header at offset 0 and then its data in one piece from offset 4.
        EXPECT_STREQ(volumes.reads.c_str(), "2@0+4;2@4+40;3@0+4;3@4+30;");
        EXPECT_TRUE(volumes.prompts.is_empty());
        EXPECT_EQ(volumes.open_number, 0);
        EXPECT_EQ(verify_data_block(in.parts, data), ArchiveOk);
    }
}

// Each case leaves volume 3 missing or refused at first and supplies the
// right one at the prompts; the attempts count tells the two apart.
TEST(DataBlock, MissingAndRefusedVolumesAreAskedForAgain)
{
    String block = pattern(100);
    String right = volume(Serial + 1, block.substring(70));
    struct Case {
        const char* what;
        const char* first;        // volume 3 as found first; null: missing
        // Lengths are given because the serials contain zero bytes, at which strlen would stop.
        int32_t first_length;
        const char* second;       // supplied at the first prompt, before the right one; null: none
        int32_t second_length;
        const char* prompts;
    };
    // Volume 3 must carry serial 501, F5 01 00 00. The header-only case has that serial and is
    // refused for its lack of data; F6 and F4 are 502 and 500, one too high and one too low.
    const Case cases[] = {
        { "missing", nullptr, 0, nullptr, 0, "3/1;" },
        { "header only", "\xF5\x01\x00\x00", 4, nullptr, 0, "3/2;" },
        { "shorter than a header", "\xF5\x01", 2, nullptr, 0, "3/2;" },
        { "wrong serial", "\xF6\x01\x00\x00xyz", 7, nullptr, 0, "3/2;" },
        { "previous serial", "\xF4\x01\x00\x00xyz", 7, nullptr, 0, "3/2;" },
        { "missing, then wrong", nullptr, 0, "\x00\x00\x00\x00xyz", 7, "3/1;3/2;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installer in(block, 30);
        FakeVolumes volumes;
        volumes.put(2, volume(Serial, block.substring(30, 40)));
        if (c.first)
            volumes.put(3, String(c.first, c.first_length));
        if (c.second)
            volumes.supply_on_retry(3, String(c.second, c.second_length));
        // Queued after the wrong volume, so that one is met first and causes a second prompt.
        volumes.supply_on_retry(3, right);
        DataBlock data;
        ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk);
        EXPECT_STREQ(volumes.prompts.c_str(), c.prompts);
        EXPECT_TRUE(data.stored.equals(block));
        // Refused volumes do not count: only volume 2 and the accepted volume 3 do.
        EXPECT_EQ(data.volume_count, 2);
        EXPECT_EQ(volumes.open_number, 0);
    }
}

TEST(DataBlock, UnknownVolumeSizeIsARefusal)
{
    String block = pattern(50);
    Installer in(block, 10);
    FakeVolumes volumes;
    volumes.put(2, volume(Serial, block.substring(10)));
    // The volume has the right serial and the right data, so the unknown size is the only reason
    // to refuse it.
    volumes.unknown_size = true;
    DataBlock data;
    EXPECT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveVolumeAbandoned);
    EXPECT_STREQ(volumes.prompts.c_str(), "2/2;");
    EXPECT_EQ(volumes.open_number, 0);
}

TEST(DataBlock, SourceThatGivesUpAbandonsTheAssembly)
{
    String block = pattern(50);
    // The literal in the second case is split because a, b and c are hex digits and would
    // otherwise become part of the last \x escape.
    const struct {
        const char* volume;
        int32_t length;
        const char* prompts;
    } cases[] = {
        { nullptr, 0, "2/1;" },
        { "\x00\x00\x00\x00" "abc", 7, "2/2;" },
    };
    for (const auto& c : cases) {
        Installer in(block, 10);
        FakeVolumes volumes;
        if (c.volume)
            volumes.put(2, String(c.volume, c.length));
        DataBlock data;
        EXPECT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveVolumeAbandoned) << c.prompts;
        EXPECT_STREQ(volumes.prompts.c_str(), c.prompts);
        EXPECT_EQ(data.volume_count, 0);
        EXPECT_EQ(volumes.open_number, 0);
    }
}

// A volume longer than what is missing is refused before its data is read,
// so nothing is written past the buffer; a failed data read is code 50.
TEST(DataBlock, LongVolumeAndFailedReadStopTheAssembly)
{
    String block = pattern(100);
    Installer in(block, 30);
    FakeVolumes volumes;
    volumes.put(2, volume(Serial, block.substring(30, 40)));
    // After volume 2 has brought the block to 70 bytes, 30 are missing and this volume holds 31.
    volumes.put(3, volume(Serial + 1, block.substring(70) + "x"));
    DataBlock data;
    EXPECT_EQ(assemble_data_block(in.parts, volumes, data), CorruptVolumeTooLong);
    // The log ends with the header of volume 3; no data read follows it.
    EXPECT_STREQ(volumes.reads.c_str(), "2@0+4;2@4+40;3@0+4;");
    // The buffer has its full size from the start, although only 70 bytes were filled.
    EXPECT_EQ(data.stored.length(), 100);
    EXPECT_EQ(volumes.open_number, 0);

    FakeVolumes failing;
    failing.put(2, volume(Serial, block.substring(30)));
    failing.fail_data_reads = true;
    DataBlock data2;
    EXPECT_EQ(assemble_data_block(in.parts, failing, data2), CorruptVolumeRead);
    EXPECT_STREQ(failing.reads.c_str(), "2@0+4;2@4+70;");
    EXPECT_EQ(failing.open_number, 0);
}

TEST(DataBlock, PayloadLengthBelowTheOffsetIsRefused)
{
    String block = pattern(20);
    Installer in(block, 20);
    // One byte below the offset would make the part present in the section -1 bytes long.
    in.parts.header.fields.payload_length = Offset - 1;
    FakeVolumes volumes;
    DataBlock data;
    EXPECT_EQ(assemble_data_block(in.parts, volumes, data), CorruptPayloadLengthRange);
    EXPECT_TRUE(volumes.reads.is_empty());
    EXPECT_TRUE(volumes.prompts.is_empty());
    EXPECT_TRUE(data.stored.is_empty());
}

// Before each volume the share already present, from 5 to 35 percent.
TEST(DataBlock, ProgressRunsFromFiveToThirtyFive)
{
    String block = pattern(300);
    Installer in(block, 0);
    FakeVolumes volumes;
    // Volume numbers start at 2, the section itself counting as the first part; serials start at
    // Serial.
    for (int32_t i = 0; i < 10; ++i)
        volumes.put(2 + i, volume(Serial + i, block.substring(30 * i, 30)));
    DataBlock data;
    ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk);
    EXPECT_TRUE(data.stored.equals(block));
    // Reported before a volume is added, so the last value is 5 + 30 * 270 / 300 = 32, and 35
    // itself does not appear.
    ASSERT_EQ(volumes.percents.count(), 10);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(*volumes.percents.get(i), 5 + 3 * i) << i;
}

// 80 million bytes present of 100 million: 80e6 x 30 does not fit in 32 bits.
TEST(DataBlock, ProgressOfALargeBlockIsComputedWide)
{
    const int32_t size = 100000000, first = 80000000;
    // The empty block only sets up the headers. Its checksum does not belong to the size set next,
    // so this test stops short of verify_data_block.
    Installer in(String(), 0);
    in.parts.header.fields.data_block_size = size;
    FakeVolumes volumes;
    volumes.put_filled(2, Serial, first);
    volumes.put_filled(3, Serial + 1, size - first);
    DataBlock data;
    ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk);
    ASSERT_EQ(volumes.percents.count(), 2);
    EXPECT_EQ(*volumes.percents.get(0), 5);
    // 80,000,000 * 30 is 2,400,000,000, above INT_MAX; divided by the size it gives 24, plus 5 is
    // 29.
    EXPECT_EQ(*volumes.percents.get(1), 29);
}

TEST(DataBlock, ChecksumOfTheStoredBlockIsCompared)
{
    String block = pattern(100);
    // With 100 the block is checked in place and volume 2 stays unopened; with 30 the assembled
    // copy is checked.
    const int32_t presents[] = { 100, 30 };
    for (int32_t present : presents) {
        Installer in(block, present);
        FakeVolumes volumes;
        volumes.put(2, volume(Serial, block.substring(30)));
        DataBlock data;
        ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk);
        EXPECT_EQ(verify_data_block(in.parts, data), ArchiveOk);
        // Changes the expected value by one bit and leaves the block alone, so the same data must
        // now be rejected.
        in.parts.header.fields.data_block_checksum ^= 0x100;
        EXPECT_EQ(verify_data_block(in.parts, data), CorruptDataBlockChecksum) << present;
        EXPECT_EQ(data.cursor.offset(), 0);
    }
}

// A compressed block is decoded wherever it was stored; one that does not
// decode is code 60.
TEST(DataBlock, CompressedBlockIsDecoded)
{
    String decoded = pattern(90) + "end";
    String stored = stored_block(decoded);
    const int32_t presents[] = { stored.length(), 10 };
    for (int32_t present : presents) {
        // The second flag makes sure that the compression bit is tested by itself and not by
        // comparing the whole flag word.
        Installer in(stored, present, 0, CompressedData | Uninstallable);
        FakeVolumes volumes;
        volumes.put(2, volume(Serial, stored.substring(10)));
        DataBlock data;
        ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk);
        ASSERT_TRUE(data_block_is_compressed(in.parts));
        ASSERT_EQ(decode_data_block(in.parts, data), ArchiveOk) << present;
        EXPECT_TRUE(cursor_bytes(data.cursor).equals(decoded));
        EXPECT_EQ(data.cursor.start(), data.decoded.c_str());
        EXPECT_EQ(data.cursor.offset(), 0);
        // Decoding must leave the section's bytes as they were, also when the stored block lies
        // there in place.
        EXPECT_TRUE(String(in.section.c_str() + Offset, present).equals(stored.substring(0, present)));
    }
    String broken = stored;
    broken.truncate(broken.length() - 2);
    // Size and checksum are taken from the shortened block, so the assembly accepts it and only
    // the decoder can notice the loss.
    Installer in(broken, broken.length(), 0, CompressedData);
    FakeVolumes volumes;
    DataBlock data;
    ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk);
    EXPECT_EQ(decode_data_block(in.parts, data), CorruptDataBlockDecompression);
}

// Without the flag, or with an empty block, the stored form is the decoded
// one and the cursor goes back to its start.
TEST(DataBlock, UncompressedOrEmptyBlockIsNotDecoded)
{
    struct Case {
        const char* what;
        String block;
        uint64_t flags;
    };
    // The block without the flag really is in compressed form, so decoding it by mistake would
    // change its bytes.
    const Case cases[] = {
        { "no flag", stored_block(pattern(20)), 0 },
        { "empty, compressed", String(), CompressedData },
    };
    for (const Case& c : cases) {
        Installer in(c.block, c.block.length(), 0, c.flags);
        FakeVolumes volumes;
        DataBlock data;
        ASSERT_EQ(assemble_data_block(in.parts, volumes, data), ArchiveOk) << c.what;
        EXPECT_FALSE(data_block_is_compressed(in.parts)) << c.what;
        const char* start = data.cursor.start();
        // Moves the cursor to the middle of the block first; otherwise the offset of 0 below would
        // hold without any rewinding.
        ignore(data.cursor.take(data.cursor.size() / 2));
        ASSERT_EQ(decode_data_block(in.parts, data), ArchiveOk) << c.what;
        EXPECT_EQ(data.cursor.start(), start);
        EXPECT_EQ(data.cursor.offset(), 0);
        EXPECT_TRUE(cursor_bytes(data.cursor).equals(c.block)) << c.what;
        EXPECT_TRUE(data.decoded.is_empty());
    }
}

}  // namespace
