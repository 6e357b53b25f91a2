// Reading a whole installer: the stages reached, the events in their order, and the codes of each stage.
#include "archive/installer_reader.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "tests/archive/archive_builders.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t Pe = 0x80;
constexpr int32_t OptionalSize = 0xE0;
constexpr uint32_t R = 0x1000;
constexpr uint32_t S = 0x1000;

// A crafted installer: four sections, the last one the payload at R, its
// section the raw data (the image checksum of the first R bytes filled in).
// With a script tail, one byte after the end marker is stored beyond what
// the key (the checksum of the script) covers.
String installer(const InstallScript& script, void (*spoil)(String& payload, String& file), bool script_tail = false)
{
    const SectionSpec sections[] = {
        {".text", 0x400, 0x1000, 0x400, 0x400},
        {".data", 0x200, 0x2000, 0x200, 0x800},
        {".rsrc", 0x200, 0x3000, 0x200, 0xA00},
        {".qpku", S, 0x4000, S, R},
    };
    String file = pe_image(Pe, 4, OptionalSize, sections, 4, (int32_t)R);
    String bytes = script_bytes(script);
    uint32_t key = archive_checksum(bytes);
    if (script_tail)
        bytes.append('x');
    PayloadParts parts;
    parts.script_block = stored_block(bytes);
    scramble(parts.script_block.data(), parts.script_block.length(), key);
    parts.script_checksum = key;
    parts.image_checksum = archive_checksum(file.c_str(), file.length());
    parts.section_size = (int32_t)S;
    String payload = payload_section(parts);
    if (spoil)
        spoil(payload, file);
    return file + payload;
}

// The file as the maker sees it: the section read from the file itself.
class FileImage : public InstallerImage {
public:
    explicit FileImage(const String& bytes) : bytes_(bytes) {}
    int64_t size() override { return bytes_.length(); }
    bool read_at(int64_t offset, void* bytes, int32_t n) override
    {
        if (offset < 0 || n < 0 || offset + n > bytes_.length())
            return false;
        memcpy(bytes, bytes_.c_str() + offset, (size_t)n);
        return true;
    }
    void map_section(const PayloadLocation& location, PayloadCursor& cursor) override
    {
        cursor.set(bytes_.c_str() + location.raw_offset, payload_section_span(location));
    }

private:
    String bytes_;
};

// Writes down every event, so that their order shows.
class EventLog : public InstallerReadEvents {
public:
    void product_flags_read(uint64_t flags) override { log.append_format("flags %llX;", (unsigned long long)flags); }
    void script_read(InstallScript& script) override { log.append_format("script %s;", script.product_name.c_str()); }
    String log;
};

TEST(InstallerReader, SoundInstallerReachesTheEndWithEveryEvent)
{
    InstallScript script = minimal_script();
    script.product_flags = Uninstallable | VerifyImageChecksum;
    String file = installer(script, nullptr);
    FileImage image(file);
    EventLog events;
    InstallerParts parts;
    ASSERT_EQ(read_installer(image, events, parts), ArchiveOk);
    EXPECT_EQ(parts.reached, InstallerStage::ImageBuilt);
    EXPECT_STREQ(events.log.c_str(), "flags 100000004;script Tool;");
    EXPECT_STREQ(parts.script.product_name.c_str(), "Tool");
    EXPECT_EQ(parts.location.raw_offset, R);
    // The uninstaller is the file's head: the payload was the last section.
    EXPECT_EQ(parts.uninstaller_image.length(), (int32_t)R);
    // The section is left at the data block, which follows the script block.
    EXPECT_EQ(parts.section.offset(), parts.header.data_block_offset);
    EXPECT_EQ(parts.decoded_script_size, script_bytes(script).length());
    EXPECT_EQ(parts.decoded_script_sum, archive_checksum(script_bytes(script)));
}

// Each stage stops at its first failed check; the events come only for what
// was read, and the script event only for a whole script.
TEST(InstallerReader, EachStageStopsWithItsCode)
{
    struct Case {
        const char* what;
        void (*spoil)(String& payload, String& file);
        ArchiveCode code;
        InstallerStage reached;
        const char* events;
        bool script_tail;
    };
    const Case cases[] = {
        { "no payload section", [](String&, String& f) { f.copy_in(".xyz", Pe + 24 + OptionalSize + 3 * 40, 4); },
          ArchiveNoPayload, InstallerStage::Nothing, "", false },
        { "raw data past the end", [](String&, String& f) { f.put_int32(Pe + 24 + OptionalSize + 3 * 40 + 20, 0x9000); },
          CorruptRawDataSeek, InstallerStage::Nothing, "", false },
        { "magic", [](String& p, String&) { p.put_int32(0, 0); }, CorruptMagic, InstallerStage::Located, "", false },
        { "newer format", [](String& p, String&) { p.put_int32(4, EngineFormatVersion + 10); }, ArchiveNewerVersion,
          InstallerStage::Located, "", false },
        { "script block", [](String& p, String&) { p.put_int32(12, (uint32_t)p.int32_at(12) ^ 1); },
          CorruptScriptDecompression, InstallerStage::HeaderRead, "", false },
        { "script checksum", nullptr, CorruptScriptChecksum, InstallerStage::ScriptDecoded, "flags 100000004;", true },
        { "image checksum", [](String& p, String&) { p.put_int32(16, (uint32_t)p.int32_at(16) ^ 1); },
          CorruptImageChecksum, InstallerStage::ScriptRead, "flags 100000004;script Tool;", false },
    };
    InstallScript script = minimal_script();
    script.product_flags = Uninstallable | VerifyImageChecksum;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        String file = installer(script, c.spoil, c.script_tail);
        FileImage image(file);
        EventLog events;
        InstallerParts parts;
        EXPECT_EQ(read_installer(image, events, parts), c.code);
        EXPECT_EQ(parts.reached, c.reached);
        EXPECT_STREQ(events.log.c_str(), c.events);
    }
}

}  // namespace
