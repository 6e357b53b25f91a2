// Reading an installer from its image: payload section, header, script and uninstaller image.
#include "archive/installer_reader.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/script_block.h"
#include "archive/script_reader.h"
#include "core/memory_stream.h"
#include "core/result.h"

// Only the PE headers are needed, and they all lie within the first
// PeHeadersReadLimit bytes; a file shorter than that is read whole, so that
// a value beyond its end counts as a failed read.
static ArchiveStatus locate(InstallerImage& image, PayloadLocation& location)
{
    int64_t size = image.size();
    String headers;
    headers.set_length(size < PeHeadersReadLimit ? (int32_t)size : PeHeadersReadLimit);
    if (!image.read_at(0, headers.data(), headers.length()))
        headers.clear();
    TRY(find_payload_section(headers.c_str(), headers.length(), location));
    if (location.raw_offset > (uint64_t)size)
        return CorruptRawDataSeek;
    return ArchiveOk;
}

static ArchiveStatus read_script_fields(InstallerReadEvents& events, InstallerParts& parts)
{
    MemoryStream stream;
    uint32_t key = parts.header.fields.script_checksum;
    ignore(parts.section.read_bytes(stream.buffer(), parts.header.fields.script_size));
    TRY(decode_script_block(stream, key));
    parts.reached = InstallerStage::ScriptDecoded;
    parts.decoded_script_size = stream.length();
    parts.decoded_script_sum = archive_checksum(stream.buffer());
    return read_script(stream, key, parts.script, &events);
}

ArchiveStatus read_installer(InstallerImage& image, InstallerReadEvents& events, InstallerParts& parts)
{
    TRY(locate(image, parts.location));
    parts.reached = InstallerStage::Located;
    image.map_section(parts.location, parts.section);
    TRY(read_payload_header(parts.section, parts.header));
    parts.reached = InstallerStage::HeaderRead;
    TRY(read_script_fields(events, parts));
    parts.reached = InstallerStage::ScriptRead;
    events.script_read(parts.script);
    TRY(build_uninstaller_image(image, parts.location, parts.header.fields.image_checksum, parts.script,
                                parts.uninstaller_image));
    parts.reached = InstallerStage::ImageBuilt;
    return ArchiveOk;
}
