// Building an installer in memory from its parts, and writing it with its volumes.
#include "maker/installer_builder.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "core/result.h"
#include "maker/data_block_writer.h"
#include "maker/encoder.h"
#include "maker/file_list.h"
#include "maker/maker_record.h"
#include "maker/host_files.h"
#include "maker/packaged_file.h"
#include "maker/payload_writer.h"
#include "maker/pe_section.h"
#include "maker/script_writer.h"
#include "maker/worker_threads.h"

// The fields that come from the files and the output rather than the
// project, unless the project gives them.
static void fill_in_script(Project& project, const BuildSettings& settings, const String& stored_data,
                           int64_t newest_seconds)
{
    InstallScript& s = project.script;
    if (!project.volume_base_name_given)
        s.volume_base_name = host_file_stem(settings.output_path);
    if (!project.volume_serial_given)
        s.volume_serial = (int32_t)(archive_checksum(stored_data) >> 2);
    int64_t epoch = 0;
    if (!project.uninstaller_time_given) {
        if (source_date_epoch(epoch))
            s.uninstaller_time = local_date_time(epoch);
        else if (newest_seconds >= 0)
            s.uninstaller_time = local_date_time(newest_seconds);
    }
}

static bool build_parts(Project& project, const BuildSettings& settings, int level, ArchiveParts& parts,
                        int32_t& file_count, String& error)
{
    int64_t epoch = -1;
    if (!source_date_epoch(epoch))
        epoch = -1;
    Vector<PackagedFile> files;
    int64_t newest = -1;
    String block;
    if (!collect_files(project, epoch, files, newest, error, settings.progress)
        || !write_data_block(files, block, parts.file_sizes, error))
        return false;
    // The block holds the files' bytes now; freeing them first keeps the
    // product's bytes in memory once, not twice, while it is compressed.
    file_count = files.count();
    files.clear();
    int threads = settings.threads > 0 ? settings.threads : machine_threads();
    if (!store_data_block(block, has_flag(project.script.product_flags, CompressedData), level, threads,
                          parts.stored_data, error, settings.progress))
        return false;
    fill_in_script(project, settings, parts.stored_data, newest);
    parts.volume_serial = project.script.volume_serial;
    if (!project.reserved_block_given)
        project.script.reserved = maker_record_block(level);
    String script;
    return write_script(project.script, script, error)
        && encode_script_block(script, level, parts.script_block, parts.script_checksum, error);
}

// How much of the data block the installer itself holds: all of it without
// volumes, else as much as keeps the installer within the volume size.
static bool section_share(const StubLayout& stub, const ArchiveParts& parts, int64_t volume_size,
                          int64_t& in_section, String& error)
{
    in_section = -1;
    if (volume_size <= 0)
        return true;
    int64_t room = (volume_size - (int64_t)stub.raw_offset) / stub.section_alignment * stub.section_alignment;
    in_section = room - payload_prefix_length(parts) - PeChecksumAdjustSize;
    if (in_section < 0) {
        error.format("a volume size of %lld bytes is too small: the installer alone needs %lld", (long long)volume_size,
                     (long long)payload_section_size(stub, payload_prefix_length(parts)) + stub.raw_offset);
        return false;
    }
    return true;
}

bool build_installer(Project& project, const String& stub, const BuildSettings& settings, BuiltInstaller& out,
                     String& error)
{
    StubLayout layout;
    if (!examine_stub(stub, layout, error))
        return false;
    int level = settings.level >= 0 ? settings.level : project.level >= 0 ? project.level : EncoderDefaultLevel;
    int64_t volume_size = settings.volume_size >= 0 ? settings.volume_size : project.volume_size;
    ArchiveParts parts;
    ArchiveLayout archive;
    int64_t in_section = -1;
    if (!build_parts(project, settings, level, parts, out.file_count, error)
        || !section_share(layout, parts, volume_size, in_section, error))
        return false;
    ignore(lay_out_archive(parts, in_section, volume_size - (int64_t)sizeof(VolumeHeader), archive));
    out.installer = append_payload_section(stub, layout, archive.payload);
    seal_installer(out.installer, layout);
    out.data_block_size = parts.stored_data.length();
    out.volumes = archive.volumes;
    out.volume_names.clear();
    String directory = host_directory_part(settings.output_path);
    for (int32_t i = 0; i < out.volumes.count(); ++i)
        out.volume_names.append(directory + String::formatted(VolumeNameFormat,
                                                              project.script.volume_base_name.c_str(),
                                                              FirstVolumeNumber + i));
    return true;
}

bool write_installer(const BuiltInstaller& built, const char* output_path, String& error)
{
    if (!write_host_file(output_path, built.installer, error))
        return false;
    for (int32_t i = 0; i < built.volumes.count(); ++i)
        if (!write_host_file(built.volume_names.get(i)->c_str(), *built.volumes.get(i), error))
            return false;
    return true;
}
