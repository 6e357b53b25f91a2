// Inspecting an installer: the engine's readers applied in the engine's order to a file on disk.
#include "maker/installer_inspection.h"

#include "archive/checksum.h"
#include "archive/codec.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "core/result.h"
#include "maker/host_files.h"
#include "maker/pe_checksum.h"

#include <string.h>

// The installer's bytes as the engine's reader sees them; the payload
// section is read in the file, as far as the file and the virtual size reach.
class MemoryImage : public InstallerImage {
public:
    explicit MemoryImage(const String& bytes) : bytes_(bytes) {}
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
        int64_t span = payload_section_span(location);
        int64_t available = (int64_t)bytes_.length() - location.raw_offset;
        cursor.set(bytes_.c_str() + location.raw_offset, (int32_t)(span < available ? span : available));
    }

private:
    const String& bytes_;
};

static bool step(InstallerInspection& in, const char* name, int32_t code, const String& detail)
{
    InspectionStep& s = *in.steps.push_back();
    s.name = name;
    s.code = code;
    s.detail = detail;
    if (code != ArchiveOk && in.failure == ArchiveOk)
        in.failure = code;
    return code == ArchiveOk;
}

static void warn(InstallerInspection& in, const char* name, const String& detail)
{
    InspectionStep& s = *in.steps.push_back();
    s.name = name;
    s.detail = detail;
    s.warning = true;
}

static String location_detail(const InstallerInspection& in, int32_t code)
{
    if (code == ArchiveNoPayload)
        return String("no section named .qpku: this is not an installer (an uninstaller or the bare engine?)");
    if (in.reached < InstallerStage::Located)
        return String();
    return String::formatted("section %d of %d, raw data 0x%X bytes at 0x%X, virtual address 0x%X",
                             in.location.slot + 1, in.location.section_count, in.location.raw_size,
                             in.location.raw_offset, in.location.virtual_address);
}

static String header_detail(const InstallerInspection& in, int32_t code)
{
    const PayloadHeaderFixed& f = in.header.fields;
    if (code == ArchiveNewerVersion)
        return String::formatted("format %.2f is newer than this engine's %.1f",
                                 format_version_number(f.format_version), format_version_number(EngineFormatVersion));
    if (in.reached < InstallerStage::HeaderRead)
        return String();
    return String::formatted("format %.1f, %d files, script block %d bytes, data block %d bytes",
                             f.format_version / 100.0, f.file_count, f.script_size, f.data_block_size);
}

// The checks up to the script, one step each, from how far the reader got:
// a stage that was reached passed, the first one that was not failed with
// the reader's code.
static bool report_script_steps(InstallerInspection& in, int32_t code)
{
    auto passed = [&](InstallerStage stage) { return in.reached >= stage ? ArchiveOk : code; };
    if (!step(in, "payload section", passed(InstallerStage::Located), location_detail(in, code))
        || !step(in, "archive header", passed(InstallerStage::HeaderRead), header_detail(in, code))
        || !step(in, "script block decompresses", passed(InstallerStage::ScriptDecoded),
                 String::formatted("%d bytes decoded", in.decoded_script_size)))
        return false;
    int32_t fields = passed(InstallerStage::ScriptRead);
    return step(in, "script checksum", fields == CorruptScriptChecksum ? fields : ArchiveOk,
                String::formatted("0x%08X", in.decoded_script_sum))
        && step(in, "script fields", fields, String::formatted("%d languages, %d messages",
                                                               in.script.language_names.count(),
                                                               in.script.messages.count()));
}

static bool report_uninstaller_image(InstallerInspection& in, int32_t code)
{
    String& image = in.uninstaller_image;
    uint32_t expected = in.header.fields.image_checksum;
    uint32_t actual = archive_checksum(in.bytes.c_str(), (int32_t)in.location.raw_offset);
    const char* name = code == CorruptImageChecksum ? "image checksum" : "uninstaller image";
    if (!step(in, name, code, String::formatted("image checksum 0x%08X, uninstaller %d bytes", actual,
                                                image.length())))
        return false;
    if (actual != expected)
        warn(in, "image checksum", String::formatted("0x%08X differs from the header's 0x%08X; the engine does "
                                                     "not compare them (VerifyImageChecksum is clear)",
                                                     actual, expected));
    PayloadLocation left;
    if (find_payload_section(image.c_str(), image.length(), left) != ArchiveNoPayload)
        warn(in, "uninstaller image", String("still holds a payload section"));
    return true;
}

// The maker reads as the engine does but acts on nothing on the way.
class Onlooker : public InstallerReadEvents {};

static bool read_archive(InstallerInspection& in)
{
    MemoryImage image(in.bytes);
    Onlooker onlooker;
    int32_t code = read_installer(image, onlooker, in).code();
    if (in.reached < InstallerStage::ScriptRead)
        return report_script_steps(in, code);
    return report_script_steps(in, ArchiveOk) && report_uninstaller_image(in, code);
}

// One volume file: its serial and how much it adds, as the engine checks
// them (a missing file and a wrong one send the engine back to its prompt).
static bool read_volume(InstallerInspection& in, int32_t number, int32_t serial, int32_t missing)
{
    String name = host_directory_part(in.path)
        + String::formatted(VolumeNameFormat, in.script.volume_base_name.c_str(), number);
    String bytes, reason;
    if (!read_host_file(name.c_str(), bytes, reason))
        return step(in, "volume file", InspectVolumeMissing, reason);
    int32_t found = bytes.int32_at(0);
    if (bytes.length() <= (int32_t)sizeof(VolumeHeader) || found != serial)
        return step(in, "volume file", InspectVolumeWrong,
                    String::formatted("%s: serial %d, %d bytes; expected serial %d", name.c_str(), found,
                                      bytes.length(), serial));
    int32_t n = bytes.length() - (int32_t)sizeof(VolumeHeader);
    if (n > missing)
        return step(in, "volume file", CorruptVolumeTooLong,
                    String::formatted("%s holds %d bytes, only %d are missing", name.c_str(), n, missing));
    in.stored_data.append(bytes.c_str() + sizeof(VolumeHeader), n);
    ++in.volume_count;
    return step(in, "volume file", ArchiveOk, String::formatted("%s: serial %d, %d bytes", name.c_str(), serial, n));
}

static bool assemble_data_block(InstallerInspection& in)
{
    PayloadCursor& cursor = in.section;
    const PayloadHeaderFixed& f = in.header.fields;
    int32_t present = f.payload_length - in.header.data_block_offset;
    ignore(cursor.seek(in.header.data_block_offset));
    in.stored_data.clear();
    ignore(cursor.read_bytes(in.stored_data, present < f.data_block_size ? present : f.data_block_size));
    int32_t serial = in.script.volume_serial;
    for (int32_t number = FirstVolumeNumber; in.stored_data.length() < f.data_block_size; ++number, ++serial)
        if (!read_volume(in, number, serial, f.data_block_size - in.stored_data.length()))
            return false;
    uint32_t sum = archive_checksum(in.stored_data);
    if (!step(in, "data block checksum", sum == f.data_block_checksum ? ArchiveOk : CorruptDataBlockChecksum,
              String::formatted("0x%08X, %d bytes in the section, %d volumes", sum,
                                present < f.data_block_size ? present : f.data_block_size, in.volume_count)))
        return false;
    in.data_block = in.stored_data;
    if (!has_flag(in.script.product_flags, CompressedData) || f.data_block_size == 0)
        return true;
    int32_t code = decompress(in.data_block) ? ArchiveOk : CorruptDataBlockDecompression;
    return step(in, "data block decompresses", code, String::formatted("%d bytes decoded", in.data_block.length()));
}

static int32_t read_text_field(PayloadCursor& cursor, String& text)
{
    const char* p = cursor.read_text();
    if (!p)
        return CorruptRecordPastBlock;
    text = p;
    return ArchiveOk;
}

static bool is_known_kind(uint32_t kind)
{
    return kind == FileKindInstallDir || kind == FileKindSharedDir || kind == FileKindFontsDir
        || kind == FileKindStartupShortcut || kind == FileKindSystemDir;
}

// One FileRecord in the engine's order of checks: name, size, contents and
// checksum, then the texts; the kind is checked when the file is placed.
static int32_t read_record(PayloadCursor& cursor, int32_t size, PackagedFile& f)
{
    if (read_text_field(cursor, f.name) != ArchiveOk)
        return CorruptRecordPastBlock;
    if (f.name.is_empty())
        return CorruptRecordName;
    FileRecordHead head;
    const char* p = cursor.take((int32_t)sizeof head);
    if (!p)
        return CorruptRecordPastBlock;
    memcpy(&head, p, sizeof head);
    f.kind = head.kind;
    f.flags = head.flags;
    f.attributes = head.attributes;
    if (size < 0 || size > MaxFileSize)
        return size < 0 ? CorruptRecordSizeNegative : CorruptRecordSizeTooLarge;
    uint32_t sum = 0;
    if (!cursor.read_bytes(f.contents, size) || !cursor.read_32(sum) || !cursor.read_time(f.file_time))
        return CorruptRecordPastBlock;
    if (sum != archive_checksum(f.contents))
        return CorruptRecordChecksum;
    if (read_text_field(cursor, f.text) != ArchiveOk
        || ((f.flags & FileRecordIconFlags) && read_text_field(cursor, f.icon_file) != ArchiveOk)
        || read_text_field(cursor, f.arguments) != ArchiveOk || read_text_field(cursor, f.destination) != ArchiveOk)
        return CorruptRecordPastBlock;
    return is_known_kind(f.kind) ? ArchiveOk : CorruptRecordKind;
}

static bool read_records(InstallerInspection& in)
{
    PayloadCursor cursor;
    cursor.set(in.data_block.c_str(), in.data_block.length());
    for (int32_t i = 0; i < in.header.fields.file_count; ++i) {
        PackagedFile& f = *in.files.push_back();
        int32_t code = read_record(cursor, *in.header.file_sizes.get(i), f);
        if (code != ArchiveOk)
            return step(in, "file records", code, String::formatted("record %d (%s)", i + 1,
                                                                   f.name.is_empty() ? "no name" : f.name.c_str()));
    }
    String detail = String::formatted("%d files", in.files.count());
    if (cursor.remaining() > 0)
        detail.append_format(", %d bytes after the last record", cursor.remaining());
    return step(in, "file records", ArchiveOk, detail);
}

// The loader checks the PE checksum of drivers only, so a wrong one is
// worth a warning and no more.
static void check_pe_checksum(InstallerInspection& in)
{
    int32_t field = in.location.pe_offset + PeChecksumField;
    uint32_t stored = (uint32_t)in.bytes.int32_at(field);
    if (stored == 0)
        return;
    uint32_t actual = pe_checksum(in.bytes, field);
    if (actual != stored)
        warn(in, "PE checksum", String::formatted("0x%08X differs from the header's 0x%08X", actual, stored));
}

bool inspect_installer(const char* path, InstallerInspection& in)
{
    in.path = path;
    String reason;
    if (!read_host_file(path, in.bytes, reason))
        return step(in, "installer file", InspectUnreadable, reason);
    if (!read_archive(in) || !assemble_data_block(in) || !read_records(in))
        return false;
    check_pe_checksum(in);
    return true;
}
