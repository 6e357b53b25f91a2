// The payload header, script block and data block laid out in the section and the volume files.
#include "maker/payload_writer.h"

#include "archive/layout.h"
#include "maker/byte_output.h"

int64_t payload_prefix_length(const ArchiveParts& parts)
{
    return payload_header_length(parts.file_sizes.count()) + parts.script_block.length();
}

static void write_header(const ArchiveParts& parts, int32_t payload_length, ByteOutput& out)
{
    out.put_32(PayloadMagic);
    out.put_32((uint32_t)EngineFormatVersion);
    out.put_32((uint32_t)parts.script_block.length());
    out.put_32(parts.script_checksum);
    out.put_32(0);
    out.put_32((uint32_t)payload_length);
    out.put_32((uint32_t)parts.file_sizes.count());
    out.put_32((uint32_t)parts.stored_data.length());
    out.put_32(parts.stored_data.checksum());
    for (int32_t i = 0; i < parts.file_sizes.count(); ++i)
        out.put_32((uint32_t)*parts.file_sizes.get(i));
}

bool lay_out_archive(const ArchiveParts& parts, int64_t data_in_section, int64_t volume_data, ArchiveLayout& layout)
{
    int32_t total = parts.stored_data.length();
    int32_t present = data_in_section < 0 || data_in_section > total ? total : (int32_t)data_in_section;
    if (present < total && volume_data < 1)
        return false;
    layout.payload.clear();
    layout.volumes.clear();
    ByteOutput out(layout.payload);
    write_header(parts, (int32_t)(payload_prefix_length(parts) + present), out);
    out.put_bytes(parts.script_block.c_str(), parts.script_block.length());
    out.put_bytes(parts.stored_data.c_str(), present);
    uint32_t serial = (uint32_t)parts.volume_serial;
    for (int32_t at = present; at < total; ++serial) {
        int32_t n = volume_data < total - at ? (int32_t)volume_data : total - at;
        String* volume = layout.volumes.push_back();
        ByteOutput(*volume).put_32(serial);
        volume->append(parts.stored_data.c_str() + at, n);
        at += n;
    }
    return true;
}
