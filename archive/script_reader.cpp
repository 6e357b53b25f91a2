// The installation script reader: every field in stream order, with its bound and code.
#include "archive/script_reader.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "core/result.h"
#include "core/stream_lists.h"

static void read_text_element(ByteReader& reader, String& text)
{
    ignore(reader.read_text(text));
}

// From ProgressPause to ProductRegistry: the timing, the uninstaller's date
// and the product's names.
static ArchiveStatus read_product_fields(MemoryStream& s, InstallScript& script)
{
    ignore(s.read_16(script.progress_pause));
    if (script.progress_pause > MaxProgressPause)
        return CorruptProgressPause;
    ignore(s.read_8(script.shortcut_mode));
    ignore(s.read_block(&script.uninstaller_time, (int32_t)sizeof(DateTime)));
    ignore(s.read_text(script.publisher));
    ignore(s.read_text(script.product_name));
    ignore(s.read_text(script.shared_path));
    ignore(s.read_text(script.product_start_menu));
    ignore(s.read_text(script.default_install_dir));
    ignore(s.read_text(script.display_version));
    ignore(s.read_text(script.product_registry));
    return ArchiveOk;
}

// From the license texts to UninstallerName: the license and readme lists
// and the uninstaller's names.
static ArchiveStatus read_document_fields(MemoryStream& s, InstallScript& script)
{
    if (!read_counted_list(s, script.license_texts, MaxListedTexts, read_text_element))
        return CorruptLicenseCount;
    if (!read_counted_list(s, script.readme_texts, MaxListedTexts, read_text_element))
        return CorruptReadmeCount;
    ignore(s.read_text(script.uninstall_subdir));
    ignore(s.read_text(script.volume_base_name));
    if (script.volume_base_name.is_blank())
        return CorruptVolumeBaseName;
    ignore(s.read_text(script.uninstaller_name));
    if (script.uninstaller_name.is_blank())
        return CorruptUninstallerName;
    return ArchiveOk;
}

// The title and gradient colors and the background bitmap. The two
// gradient colors are always present; whether they are used is decided from
// ProductFlags later. The bitmap's count has no bound of its own, so it is
// held to the bytes the buffer still has.
static ArchiveStatus read_color_fields(MemoryStream& s, InstallScript& script)
{
    ignore(s.read_32(script.title_color));
    ignore(s.read_32(script.top_color));
    ignore(s.read_32(script.bottom_color));
    int32_t bitmap_size = 0;
    ignore(s.read_32(bitmap_size));
    if (bitmap_size <= 0)
        return ArchiveOk;
    if ((int64_t)bitmap_size > (int64_t)s.length() - s.position())
        return CorruptBitmapSize;
    ignore(s.read_bytes(script.background_bitmap, bitmap_size));
    return ArchiveOk;
}

// From MasterProduct to the uninstaller icon: the master product, the
// desktop folder, the batch texts, the reserved block, the system mask, the
// volume serial and the icon.
static ArchiveStatus read_environment_fields(MemoryStream& s, InstallScript& script)
{
    if (has_flag(script.product_flags, RequiresMaster))
        ignore(s.read_text(script.master_product));
    ignore(s.read_text(script.desktop_folder));
    ignore(s.read_text(script.install_batch1));
    ignore(s.read_text(script.install_batch2));
    ignore(s.read_text(script.install_batch3));
    ignore(s.read_text(script.uninstall_batch1));
    ignore(s.read_text(script.uninstall_batch2));
    ignore(s.read_block(&script.reserved, (int32_t)sizeof(script.reserved)));
    ignore(s.read_32(script.excluded_systems));
    ignore(s.read_32(script.volume_serial));
    ignore(s.read_32(script.uninstaller_icon_offset));
    if (script.uninstaller_icon_offset < 0 || script.uninstaller_icon_offset > MaxUninstallerIconOffset)
        return CorruptIconOffset;
    if (script.uninstaller_icon_offset > 0)
        ignore(s.read_block(&script.uninstaller_icon, (int32_t)sizeof(script.uninstaller_icon)));
    return ArchiveOk;
}

static void read_deletion_rest(ByteReader& r, FileDeletion& deletion, const String& path)
{
    deletion.path = path;
    ignore(r.read_8(deletion.condition));
    ignore(r.read_text(deletion.value));
    ignore(r.read_32(deletion.options));
}

static void read_association(ByteReader& r, FileAssociation& a)
{
    ignore(r.read_32(a.flags));
    ignore(r.read_text(a.extension));
    ignore(r.read_text(a.file_type));
    ignore(r.read_text(a.type_description));
    ignore(r.read_text(a.verb));
    ignore(r.read_text(a.verb_text));
    ignore(r.read_text(a.command));
    ignore(r.read_text(a.language));
    ignore(r.read_text(a.icon));
}

static void read_uninstall_data(ByteReader& r, UninstallData& d)
{
    ignore(r.read_text(d.value_name));
    ignore(r.read_8(d.value_type));
    ignore(r.read_text(d.value));
}

// The three lists of records: file deletions, associations and uninstall
// data.
static ArchiveStatus read_record_lists(MemoryStream& s, InstallScript& script)
{
    if (!read_terminated_list(s, script.file_deletions, MaxFileDeletionsBeforeMore, read_deletion_rest))
        return CorruptFileDeletionCount;
    if (!read_counted_list(s, script.associations, MaxAssociations, read_association))
        return CorruptAssociationCount;
    if (!read_counted_list(s, script.uninstall_data, MaxUninstallData, read_uninstall_data))
        return CorruptUninstallDataCount;
    return ArchiveOk;
}

// The languages and the message table: both counts first, then the
// language names, then the texts message by message, and the end marker.
static ArchiveStatus read_message_fields(MemoryStream& s, InstallScript& script)
{
    uint8_t languages = 0;
    ignore(s.read_8(languages));
    if (languages < MinLanguages || languages > MaxLanguages)
        return CorruptLanguageCount;
    int32_t messages = 0;
    ignore(s.read_32(messages));
    if (messages < MinMessages || messages > MaxMessages)
        return CorruptMessageCount;
    script.language_names.set_count(languages);
    for (int32_t i = 0; i < languages; ++i)
        ignore(s.read_text(*script.language_names.at(i)));
    script.messages.set_count(messages);
    for (int32_t m = 0; m < messages; ++m) {
        Array<String>& row = *script.messages.at(m);
        row.set_count(languages);
        for (int32_t i = 0; i < languages; ++i)
            ignore(s.read_text(*row.at(i)));
    }
    uint32_t end_marker = 0;
    ignore(s.read_32(end_marker));
    return end_marker == ScriptEndMarker ? ArchiveOk : CorruptEndMarker;
}

ArchiveStatus read_script(MemoryStream& stream, uint32_t script_checksum, InstallScript& script,
                          ScriptReadEvents* events)
{
    ignore(stream.read_64(script.product_flags));
    if (events)
        events->product_flags_read(script.product_flags);
    if (archive_checksum(stream.buffer()) != script_checksum)
        return CorruptScriptChecksum;
    TRY(read_product_fields(stream, script));
    TRY(read_document_fields(stream, script));
    TRY(read_color_fields(stream, script));
    TRY(read_environment_fields(stream, script));
    TRY(read_record_lists(stream, script));
    return read_message_fields(stream, script);
}
