// The payload header: every field's check with its code, the version rule and the section bounds.
#include "archive/payload_header.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "tests/archive/archive_builders.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

// Reads the header from an exact-size heap copy of the section, so that the
// sanitizer catches any read beyond it.
int32_t read_header(const String& section, PayloadHeader& header, int32_t* offset_after = nullptr)
{
    // An empty section still allocates one byte, so there is a real pointer to hand to the cursor
    // with length 0.
    char* bytes = new char[section.length() > 0 ? section.length() : 1];
    memcpy(bytes, section.c_str(), (size_t)section.length());
    PayloadCursor cursor;
    cursor.set(bytes, section.length());
    int32_t code = read_payload_header(cursor, header).code();
    if (offset_after)
        *offset_after = cursor.offset();
    // The callers inspect the header after this buffer is gone, so the header must hold its own
    // copies of the fields and file sizes, not pointers into the section.
    delete[] bytes;
    return code;
}

// For tests that need only the code: builds the section from the parts and drops the header.
int32_t read_header(const PayloadParts& parts)
{
    PayloadHeader header;
    return read_header(payload_section(parts), header);
}

TEST(PayloadHeader, ReadsEveryField)
{
    PayloadParts parts;
    // Three sizes of 4 bytes each follow the 36 fixed bytes, which makes the header 48 bytes long.
    // The sizes cover an ordinary value, zero and the largest accepted one.
    parts.sizes.append(5);
    parts.sizes.append(0);
    parts.sizes.append(MaxFileSize);
    parts.script_checksum = 0x11223344;
    parts.image_checksum = 0x55667788;
    parts.section_size = 200;
    PayloadHeader header;
    int32_t offset = 0;
    ASSERT_EQ(read_header(payload_section(parts), header, &offset), ArchiveOk);
    EXPECT_EQ(header.fields.magic, PayloadMagic);
    EXPECT_EQ(header.fields.format_version, 920);
    EXPECT_EQ(header.fields.script_size, 6);
    EXPECT_EQ(header.fields.script_checksum, 0x11223344u);
    EXPECT_EQ(header.fields.image_checksum, 0x55667788u);
    // Header, default script block of 6 bytes and the 4 bytes "DATA": 58. The data block therefore
    // starts at 48 + 6 = 54.
    EXPECT_EQ(header.fields.payload_length, 48 + 6 + 4);
    EXPECT_EQ(header.fields.file_count, 3);
    EXPECT_EQ(header.fields.data_block_size, 4);
    EXPECT_EQ(header.fields.data_block_checksum, archive_checksum(String("DATA")));
    ASSERT_EQ(header.file_sizes.count(), 3);
    EXPECT_EQ(*header.file_sizes.at(0), 5);
    EXPECT_EQ(*header.file_sizes.at(1), 0);
    EXPECT_EQ(*header.file_sizes.at(2), MaxFileSize);
    EXPECT_EQ(header.header_length, 48);
    EXPECT_EQ(header.data_block_offset, 54);
    EXPECT_EQ(offset, 48);    // the cursor stands at the script block
}

TEST(PayloadHeader, ZeroFilesLeaveTheListEmpty)
{
    PayloadParts parts;
    PayloadHeader header;
    // The list is given an entry beforehand, so a reader that only appended would leave a count of
    // 1 here.
    header.file_sizes.append(9);
    ASSERT_EQ(read_header(payload_section(parts), header), ArchiveOk);
    EXPECT_EQ(header.file_sizes.count(), 0);
    // Nine fields of 4 bytes, with no size list behind them.
    EXPECT_EQ(header.header_length, 36);
}

TEST(PayloadHeader, VersionRule)
{
    struct Case { int32_t version; int32_t want; };
    // The comparison is signed and goes only upwards: 0 and -5 pass as older versions, while 921,
    // one above the engine's 920, is already refused.
    const Case cases[] = {
        {920, ArchiveOk}, {919, ArchiveOk}, {800, ArchiveOk}, {0, ArchiveOk}, {-5, ArchiveOk},
        {921, ArchiveNewerVersion}, {930, ArchiveNewerVersion}, {1000, ArchiveNewerVersion},
    };
    for (const Case& c : cases) {
        PayloadParts parts;
        parts.version = c.version;
        EXPECT_EQ(read_header(parts), c.want) << c.version;
        // The standalone predicate must agree with the code the header reader returns for the same
        // version.
        EXPECT_EQ(is_newer_format(c.version), c.want == ArchiveNewerVersion) << c.version;
    }
}

TEST(PayloadHeader, NewerVersionMessageShowsBothVersions)
{
    char text[300];
    // Version numbers are stored as hundredths: 920 is shown as 9.2 and 930 as 9.3.
    snprintf(text, sizeof text, NewerVersionFormat, format_version_number(EngineFormatVersion),
             format_version_number(930));
    EXPECT_STREQ(text, "The installer version (9.2) does not match the version of QPKU (9.3).  "
                       "Close all applications and reinstall QPKU.");
}

// Each case breaks one field of an otherwise valid header.
TEST(PayloadHeader, FieldChecksAndCodes)
{
    struct Case { const char* what; void (*apply)(PayloadParts&); int32_t want; };
    // The later cases break two fields at once and pin the order of the checks: magic, version,
    // script size, payload length, file count, data block size, then the file sizes. With version
    // 999 and script size 0, for example, the newer version is reported. Changing the order
    // changes the code a damaged installer gives.
    const Case cases[] = {
        {"magic", [](PayloadParts& p) { p.magic = 0xA4F23DE4; }, CorruptMagic},
        {"script 0", [](PayloadParts& p) { p.script_size = 0; }, CorruptScriptSize},
        {"script -1", [](PayloadParts& p) { p.script_size = -2; }, CorruptScriptSize},
        {"script 0xA00000", [](PayloadParts& p) { p.script_size = 0xA00000; }, CorruptScriptSize},
        {"payload length -1", [](PayloadParts& p) { p.payload_length = -2; }, CorruptPayloadLength},
        {"file count -1", [](PayloadParts& p) { p.file_count = -2; }, CorruptFileCount},
        {"data block -1", [](PayloadParts& p) { p.data_block_size = -2; }, CorruptDataBlockSize},
        {"size -1", [](PayloadParts& p) { p.sizes.append(-1); }, CorruptFileSize},
        {"size 0x40000001", [](PayloadParts& p) { p.sizes.append(0x40000001); }, CorruptFileSize},
        {"size 0x40000000", [](PayloadParts& p) { p.sizes.append(0x40000000); }, ArchiveOk},
        {"magic before version", [](PayloadParts& p) { p.magic = 0; p.version = 999; }, CorruptMagic},
        {"version before sizes", [](PayloadParts& p) { p.version = 999; p.script_size = 0; }, ArchiveNewerVersion},
        {"script before length", [](PayloadParts& p) { p.script_size = 0; p.payload_length = -2; }, CorruptScriptSize},
        {"length before count", [](PayloadParts& p) { p.payload_length = -2; p.file_count = -2; }, CorruptPayloadLength},
        {"count before block", [](PayloadParts& p) { p.file_count = -2; p.data_block_size = -2; }, CorruptFileCount},
        {"block before sizes", [](PayloadParts& p) { p.data_block_size = -2; p.sizes.append(-1); }, CorruptDataBlockSize},
    };
    for (const Case& c : cases) {
        // Fresh parts for each case, so that one case's damage does not carry over into the next.
        PayloadParts parts;
        c.apply(parts);
        EXPECT_EQ(read_header(parts), c.want) << c.what;
    }
}

// The upper bound is inclusive: MaxScriptSize passes here, while 0xA00000 is refused among the
// field checks. The section really holds that many bytes, because the script must also fit inside
// it.
TEST(PayloadHeader, LargestScriptIsAccepted)
{
    PayloadParts parts;
    parts.script_block.set_length(MaxScriptSize);
    memset(parts.script_block.data(), 'x', (size_t)MaxScriptSize);
    PayloadHeader header;
    ASSERT_EQ(read_header(payload_section(parts), header), ArchiveOk);
    EXPECT_EQ(header.data_block_offset, 36 + MaxScriptSize);
}

// The checks of this engine's own that keep every read inside the section.
TEST(PayloadHeader, SectionBounds)
{
    struct Case { const char* what; void (*apply)(PayloadParts&); int32_t cut; int32_t want; };
    // The default section has 36 + 6 + 4 = 46 bytes, and cut is the number taken off its end.
    // Cutting 11 leaves 35, one short of the fixed fields; cutting 10 leaves a whole header with
    // no script behind it. The payload length may lie from 42, where the data block starts, to 46,
    // the section's end, both included.
    const Case cases[] = {
        {"empty section", [](PayloadParts&) {}, 46, CorruptHeaderPastSection},
        {"magic cut", [](PayloadParts&) {}, 43, CorruptHeaderPastSection},
        {"checksum cut", [](PayloadParts&) {}, 11, CorruptHeaderPastSection},
        {"fixed part only", [](PayloadParts&) {}, 10, CorruptScriptPastSection},
        {"file count past the end",
         [](PayloadParts& p) { p.file_count = 100000; p.script_block = ""; p.data = ""; p.script_size = 1; }, 0,
         CorruptHeaderPastSection},
        {"script past the end", [](PayloadParts& p) { p.script_size = 7; p.data = ""; }, 0,
         CorruptScriptPastSection},
        {"length below the data block", [](PayloadParts& p) { p.payload_length = 41; }, 0,
         CorruptPayloadLengthRange},
        {"length past the section", [](PayloadParts& p) { p.payload_length = 47; }, 0, CorruptPayloadLengthRange},
        {"length at the data block", [](PayloadParts& p) { p.payload_length = 42; }, 0, ArchiveOk},
        {"length at the end", [](PayloadParts& p) { p.payload_length = 46; }, 0, ArchiveOk},
    };
    for (const Case& c : cases) {
        PayloadParts parts;
        c.apply(parts);
        String section = payload_section(parts);
        // The cut comes after the section is built, so the header fields still describe the uncut
        // section.
        section.truncate(section.length() - c.cut);
        PayloadHeader header;
        EXPECT_EQ(read_header(section, header), c.want) << c.what;
    }
}

TEST(PayloadHeader, BadSizeInsideTheSectionComesBeforeTheBound)
{
    // One size is stored but 1000 are announced, so the list would run past the section. Sizes are
    // checked as they are read, so the -1 is reported before the end is reached. With no stored
    // size at all, as in the file count case above, the bound is reported instead.
    PayloadParts parts;
    parts.sizes.append(-1);
    parts.file_count = 1000;
    EXPECT_EQ(read_header(parts), CorruptFileSize);
}

}  // namespace
