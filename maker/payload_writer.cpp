// The payload header, script block and data block laid out in the section and the volume files.
#include "maker/payload_writer.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "core/memory_stream.h"
#include "core/result.h"

int64_t payload_prefix_length(const ArchiveParts& parts)
{
    return payload_header_length(parts.file_sizes.count()) + parts.script_block.length();
}

static void write_header(const ArchiveParts& parts, int32_t payload_length, ByteWriter& out)
{
    ignore(out.write_32(PayloadMagic));
    ignore(out.write_32((uint32_t)EngineFormatVersion));
    ignore(out.write_32((uint32_t)parts.script_block.length()));
    ignore(out.write_32(parts.script_checksum));
    ignore(out.write_32(0));
    ignore(out.write_32((uint32_t)payload_length));
    ignore(out.write_32((uint32_t)parts.file_sizes.count()));
    ignore(out.write_32((uint32_t)parts.stored_data.length()));
    ignore(out.write_32(archive_checksum(parts.stored_data)));
    for (int32_t i = 0; i < parts.file_sizes.count(); ++i)
        ignore(out.write_32((uint32_t)*parts.file_sizes.get(i)));
}

bool lay_out_archive(const ArchiveParts& parts, int64_t data_in_section, int64_t volume_data, ArchiveLayout& layout)
{
    int32_t total = parts.stored_data.length();
    int32_t present = data_in_section < 0 || data_in_section > total ? total : (int32_t)data_in_section;
    if (present < total && volume_data < 1)
        return false;
    layout.volumes.clear();
    MemoryStream out;
    write_header(parts, (int32_t)(payload_prefix_length(parts) + present), out);
    ignore(out.write(parts.script_block.c_str(), parts.script_block.length()));
    ignore(out.write(parts.stored_data.c_str(), present));
    layout.payload.swap(out.buffer());
    uint32_t serial = (uint32_t)parts.volume_serial;
    for (int32_t at = present; at < total; ++serial) {
        int32_t n = volume_data < total - at ? (int32_t)volume_data : total - at;
        MemoryStream volume;
        ignore(volume.write_32(serial));
        ignore(volume.write(parts.stored_data.c_str() + at, n));
        layout.volumes.push_back()->swap(volume.buffer());
        at += n;
    }
    return true;
}
