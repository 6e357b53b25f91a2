// The installer's start-up on its own archive: self-location, header, script and uninstaller image.
#include "archive/installer_archive.h"

#include "archive/layout.h"
#include "archive/own_executable_path.h"
#include "archive/payload_cursor.h"
#include "archive/product_flags.h"
#include "archive/script_block.h"
#include "archive/script_defaults.h"
#include "archive/script_reader.h"
#include "archive/uninstaller_image.h"
#include "core/fatal.h"
#include "core/memory_stream.h"
#include "platform/own_module.h"
#include "platform/settings.h"
#include "platform/system_locations.h"
#include "ui/background_window.h"
#include "ui/error_box.h"
#include "ui/message_table.h"

#include <utility>

InstallerArchive installer_archive;

const char* const NoArchiveText =
    "This program performs installations and uninstallations.\r\n"
    "There is no installation archive present.\r\n"
    "No Uninstallation parameters were specified.\r\n\r\n"
    "You should not delete this program or execute it directly.";

// The own executable as the uninstaller image reads it.
class OwnExecutableImage : public ImageFile {
public:
    explicit OwnExecutableImage(File& file) : file_(file) {}
    int64_t size() override { return file_.size(); }
    bool read_at(int64_t offset, void* bytes, int32_t n) override
    {
        return offset >= 0 && offset <= 0x7FFFFFFF && file_.read_at((int32_t)offset, bytes, n);
    }

private:
    File& file_;
};

static void check(int32_t code)
{
    if (code != ArchiveOk)
        corrupt_installer(code);
}

void open_own_executable(InstallerArchive& archive)
{
    archive.path = own_executable_path(full_command_line());
    if (archive.file.open(archive.path, File::OpenExisting | File::NoWrite | File::ShareRead) != OpenSucceeded)
        fatal_errorf("Error code 1: The quillpack could not open itself.  Filename:\n%s", archive.path.c_str());
}

// Only the PE headers are needed, and they all lie within the first
// PeHeadersReadLimit bytes; a file shorter than that is read whole, so that
// a value beyond its end counts as a failed read.
void locate_payload(InstallerArchive& archive)
{
    File& file = archive.file;
    int32_t size = file.size();
    String headers;
    /* ok = */ file.read_block_at(headers, 0, size < PeHeadersReadLimit ? size : PeHeadersReadLimit);
    int32_t code = find_payload_section(headers.c_str(), headers.length(), archive.location);
    if (code == ArchiveNoPayload)
        fatal_error(NoArchiveText);
    check(code);
    uint32_t raw_offset = archive.location.raw_offset;
    if (raw_offset > 0x7FFFFFFFu || !file.seek((int32_t)raw_offset))
        corrupt_installer(CorruptRawDataSeek);
}

void read_loaded_payload_header(InstallerArchive& archive)
{
    const PayloadLocation& location = archive.location;
    payload_cursor.set(own_module_base() + location.virtual_address, payload_section_span(location));
    int32_t code = read_payload_header(payload_cursor, archive.header);
    if (code == ArchiveNewerVersion)
        fatal_errorf(NewerVersionFormat, format_version_number(EngineFormatVersion),
                     format_version_number(archive.header.fields.format_version));
    check(code);
}

// The two bits that act as soon as the flags are known.
static void on_product_flags(uint64_t flags)
{
    product_flags = flags;
    settings.errors_in_automatic_mode = has_flag(flags, ErrorsInAutomaticMode);
    if (has_flag(flags, ForceAutomatic))
        settings.automatic = true;
    // The window shows while the rest of the script is read and checked; the
    // script's colours and picture reach it at the repaint after the defaults.
    if (!has_flag(flags, NoBackground))
        /* window = */ create_background_window(settings.instance);
}

// The message table and the product name are in place once the reader has
// passed them, so a wrong end marker, the one check after them, is already
// reported in the product's own words.
static void read_installation_script(InstallerArchive& archive)
{
    MemoryStream stream;
    uint32_t key = archive.header.fields.script_checksum;
    /* ok = */ payload_cursor.read_bytes(stream.buffer(), archive.header.fields.script_size);
    check(decode_script_block(stream, key));
    InstallScript& script = archive.script;
    int32_t code = read_script(stream, key, script, on_product_flags);
    if (code == ArchiveOk || code == CorruptEndMarker) {
        apply_product_name(script);
        message_table = std::move(script.messages);
    }
    check(code);
}

void load_installer_archive(InstallerArchive& archive)
{
    open_own_executable(archive);
    locate_payload(archive);
    read_loaded_payload_header(archive);
    read_installation_script(archive);
    apply_script_defaults(archive.script);
    repaint_background_window();
    OwnExecutableImage image_file(archive.file);
    check(build_uninstaller_image(image_file, archive.location, archive.header.fields.image_checksum,
                                  archive.script, archive.uninstaller_image));
}
