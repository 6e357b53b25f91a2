// Extracting an installer into a folder: names checked, files written whole, the level found, the project written.
#include "maker/installer_extraction.h"

#include "archive/checksum.h"
#include "archive/file_record.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "maker/data_block_writer.h"
#include "maker/encoder.h"
#include "maker/host_files.h"
#include "maker/maker_record.h"
#include "maker/script_writer.h"
#include "maker/worker_threads.h"

#include <string.h>

// The level whose script block and data block equal the installer's.
static bool level_reproduces(const InstallerInspection& in, const String& script, const String& block, int level,
                             bool& data_matches)
{
    String encoded, stored, error;
    uint32_t checksum = 0;
    const PayloadHeaderFixed& f = in.header.fields;
    int64_t at = in.location.raw_offset + payload_header_length(f.file_count);
    if (!encode_script_block(script, level, encoded, checksum, error)
        || encoded.compare(in.bytes.substring((int32_t)at, f.script_size)) != 0 || encoded.length() != f.script_size)
        return false;
    bool compressed = has_flag(in.script.product_flags, CompressedData);
    if (!compressed && !data_matches)
        return false;
    // The block is the same whatever the number of threads, so trying a
    // level uses every processor.
    if (!store_data_block(block, compressed, level, machine_threads(), stored, error))
        return false;
    data_matches = stored.length() == f.data_block_size && archive_checksum(stored) == f.data_block_checksum;
    return data_matches;
}

// The recorded level when the maker's record is there, else the first of
// the levels, the default first, that gives both blocks again; 0 when none
// does (or the script or records themselves come out different).
static int find_level(const InstallerInspection& in, RebuildSettings& settings, Vector<String>& differences)
{
    String script, block, error;
    Vector<int32_t> sizes;
    if (!write_script(in.script, script, error) || !write_data_block(in.files, block, sizes, error)) {
        differences.append(String::formatted("the script or the records cannot be written again: %s", error.c_str()));
        return 0;
    }
    MakerRecord record;
    bool recorded = read_maker_record(in.script.reserved, record);
    const int tried[] = { recorded ? record.level : EncoderDefaultLevel, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    bool compressed = has_flag(in.script.product_flags, CompressedData);
    bool data_matches = !compressed && archive_checksum(block) == in.header.fields.data_block_checksum;
    for (int level : tried) {
        if (level_reproduces(in, script, block, level, data_matches)) {
            // This maker writes the same record only for its own version
            // and the level found; any other block is kept as it is.
            ScriptReservedBlock own = maker_record_block(level);
            settings.record_present = memcmp(own.bytes, in.script.reserved.bytes, sizeof own.bytes) == 0;
            return level;
        }
    }
    differences.append(String("no compression level gives the installer's blocks again"));
    return 0;
}

// The volume size that splits the data block as the installer's volumes
// are split: the size of every volume file but the last, which holds the
// rest; and the installer's own share, which the size fixes to whole
// section alignments.
static int64_t find_volume_size(const InstallerInspection& in, Vector<String>& differences)
{
    if (in.volumes.count() == 0)
        return 0;
    int64_t alignment = (uint32_t)in.bytes.int32_at(in.location.pe_offset + PeSectionAlignmentField);
    int64_t room = (int64_t)in.header.fields.payload_length + PeChecksumAdjustSize;
    int64_t first = (int64_t)in.volumes.get(0)->data_bytes + (int64_t)sizeof(VolumeHeader);
    int64_t size = in.volumes.count() > 1 ? first : in.location.raw_offset + room;
    size = size < first ? first : size;
    bool fits = alignment > 0 && (size - in.location.raw_offset) / alignment * alignment == room;
    for (int32_t i = 0; fits && i + 1 < in.volumes.count(); ++i)
        fits = in.volumes.get(i)->data_bytes + (int64_t)sizeof(VolumeHeader) == size;
    if (!fits)
        differences.append(String("no volume size splits the data block as the installer's volumes do"));
    return size;
}

static String host_path_of(const String& name)
{
    String path(name);
    path.replace('\\', '/');
    return path;
}

// Where each record goes, relative to the folder; a second record of the
// same name shares the first one's file when it is alike, else goes to a
// folder of its own. False, with the engine's code, for a name that would
// leave the folder.
static bool plan_sources(const InstallerInspection& in, Vector<String>& sources, Vector<bool>& writes,
                         String& error)
{
    for (int32_t i = 0; i < in.files.count(); ++i) {
        const PackagedFile& f = *in.files.get(i);
        if (!is_contained_name(f.name.c_str()) || f.name.last_char() == '\\') {
            error.format("record %d: the name '%s' would not land inside the folder", i + 1, f.name.c_str());
            return false;
        }
        String source = "files/" + host_path_of(f.name);
        bool write = true;
        for (int32_t j = 0; j < i && write; ++j) {
            const PackagedFile& earlier = *in.files.get(j);
            if (sources.get(j)->compare(source, false) != 0)
                continue;
            bool alike = earlier.contents.equals(f.contents) && DateTime::compare(earlier.file_time, f.file_time) == 0;
            if (alike)
                source = *sources.get(j);
            else
                source = String::formatted("files-%d/", i + 1) + host_path_of(f.name);
            write = !alike;
        }
        sources.append(source);
        writes.append(write);
    }
    return true;
}

static bool write_product_file(const String& path, const PackagedFile& f, Vector<String>& differences, String& error)
{
    int64_t seconds = 0;
    if (!make_host_directories(host_directory_part(path), error)
        || !write_host_file_whole(path.c_str(), f.contents, error))
        return false;
    bool timed = f.file_time.is_set() && seconds_of_local_time(f.file_time, seconds);
    if (!timed || DateTime::compare(local_date_time(seconds), f.file_time) != 0) {
        differences.append(String::formatted("the time of %s cannot be given to a file here", f.name.c_str()));
    }
    if (timed && !set_host_file_time(path.c_str(), seconds, error))
        return false;
    if ((f.attributes & 0x1) && !make_host_file_read_only(path.c_str(), error))
        return false;
    return true;
}

bool extract_installer(const InstallerInspection& in, const String& directory, ExtractionResult& result,
                       int32_t& error_code, String& error)
{
    error_code = ArchiveOk;
    Vector<String> sources;
    Vector<bool> writes;
    if (!plan_sources(in, sources, writes, error)) {
        error_code = CorruptRecordNameEscapes;
        return false;
    }
    result.settings.level = find_level(in, result.settings, result.differences);
    result.settings.volume_size = find_volume_size(in, result.differences);
    String text;
    Vector<ProjectExtra> extras;
    write_project_text(in, sources, result.settings, text, extras, result.differences);
    String base = directory;
    if (!base.is_empty() && base.last_char() != '/' && base.last_char() != '\\')
        base.append('/');
    if (!make_host_directories(base, error))
        return false;
    for (int32_t i = 0; i < in.files.count(); ++i) {
        if (!*writes.get(i))
            continue;
        if (!write_product_file(base + *sources.get(i), *in.files.get(i), result.differences, error))
            return false;
        ++result.files_written;
    }
    for (int32_t i = 0; i < extras.count(); ++i)
        if (!write_host_file_whole((base + extras.get(i)->name).c_str(), extras.get(i)->bytes, error))
            return false;
    return write_host_file_whole((base + ExtractedProjectName).c_str(), text, error);
}
