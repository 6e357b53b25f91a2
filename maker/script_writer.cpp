// The installation script in stream order, checked against the engine's bounds, and its block.
#include "maker/script_writer.h"

#include "archive/checksum.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "archive/script_block.h"
#include "core/memory_stream.h"
#include "core/result.h"
#include "core/stream_lists.h"
#include "maker/encoder.h"

#include <string.h>

// A text travels with a 0 byte as its end, so it cannot hold one itself.
static bool text_fits(const String& text)
{
    return memchr(text.c_str(), 0, (size_t)text.length()) == nullptr;
}

static bool check_count(int32_t count, int32_t bound, const char* what, int32_t code, String& error)
{
    if (count <= bound)
        return true;
    error.format("%s: %d entries, at most %d are allowed (code %d)", what, count, bound, code);
    return false;
}

// The bounds that the script reader enforces, in the order it reads them.
static bool check_bounds(const InstallScript& s, String& error)
{
    if (s.progress_pause > MaxProgressPause) {
        error.format("ProgressPause %u is above %d (code %d)", s.progress_pause, MaxProgressPause,
                     CorruptProgressPause);
        return false;
    }
    if (!check_count(s.license_texts.count(), MaxListedTexts, "LicenseTexts", CorruptLicenseCount, error)
        || !check_count(s.readme_texts.count(), MaxListedTexts, "ReadmeTexts", CorruptReadmeCount, error))
        return false;
    if (s.volume_base_name.is_blank() || s.uninstaller_name.is_blank()) {
        error.format("%s must not be blank (code %d)",
                     s.volume_base_name.is_blank() ? "VolumeBaseName" : "UninstallerName",
                     s.volume_base_name.is_blank() ? CorruptVolumeBaseName : CorruptUninstallerName);
        return false;
    }
    if (s.uninstaller_icon_offset < 0 || s.uninstaller_icon_offset > MaxUninstallerIconOffset) {
        error.format("UninstallerIconOffset %d lies outside 0..%d (code %d)", s.uninstaller_icon_offset,
                     MaxUninstallerIconOffset, CorruptIconOffset);
        return false;
    }
    return check_count(s.file_deletions.count(), MaxFileDeletionsBeforeMore + 1, "file deletions",
                       CorruptFileDeletionCount, error)
        && check_count(s.associations.count(), MaxAssociations, "file associations",
                       CorruptAssociationCount, error)
        && check_count(s.uninstall_data.count(), MaxUninstallData, "uninstall values",
                       CorruptUninstallDataCount, error);
}

static bool check_messages(const InstallScript& s, String& error)
{
    int32_t languages = s.language_names.count(), messages = s.messages.count();
    if (languages < MinLanguages || languages > MaxLanguages) {
        error.format("%d languages, %d to %d are allowed (code %d)", languages, MinLanguages, MaxLanguages,
                     CorruptLanguageCount);
        return false;
    }
    if (messages < MinMessages || messages > MaxMessages) {
        error.format("%d messages, %d to %d are allowed (code %d)", messages, MinMessages, MaxMessages,
                     CorruptMessageCount);
        return false;
    }
    for (int32_t m = 0; m < messages; ++m) {
        if (s.messages.get(m)->count() > languages) {
            error.format("message %d has %d texts for %d languages", m, s.messages.get(m)->count(), languages);
            return false;
        }
    }
    return true;
}

// Every text of the script, with a name for the error that reports it.
static bool check_texts(const InstallScript& s, String& error)
{
    struct Named {
        const char* name;
        const String* text;
    };
    const Named fields[] = {
        { "Publisher", &s.publisher }, { "product name", &s.product_name }, { "SharedPath", &s.shared_path },
        { "ProductStartMenu", &s.product_start_menu }, { "DefaultInstallDir", &s.default_install_dir },
        { "DisplayVersion", &s.display_version }, { "ProductRegistry", &s.product_registry },
        { "UninstallSubdir", &s.uninstall_subdir }, { "VolumeBaseName", &s.volume_base_name },
        { "UninstallerName", &s.uninstaller_name }, { "MasterProduct", &s.master_product },
        { "DesktopFolder", &s.desktop_folder }, { "InstallBatch1", &s.install_batch1 },
        { "InstallBatch2", &s.install_batch2 }, { "InstallBatch3", &s.install_batch3 },
        { "UninstallBatch1", &s.uninstall_batch1 }, { "UninstallBatch2", &s.uninstall_batch2 },
    };
    for (const Named& field : fields) {
        if (!text_fits(*field.text)) {
            error.format("%s holds a 0 byte", field.name);
            return false;
        }
    }
    return true;
}

static bool check_list_texts(const InstallScript& s, String& error)
{
    for (const Array<String>* list : { &s.license_texts, &s.readme_texts, &s.language_names }) {
        for (int32_t i = 0; i < list->count(); ++i) {
            if (!text_fits(*list->get(i))) {
                error.format("%s %d holds a 0 byte",
                             list == &s.license_texts ? "licence text"
                                                      : list == &s.readme_texts ? "readme text" : "language name",
                             i + 1);
                return false;
            }
        }
    }
    for (int32_t m = 0; m < s.messages.count(); ++m) {
        const Array<String>& row = *s.messages.get(m);
        for (int32_t i = 0; i < row.count(); ++i) {
            if (!text_fits(*row.get(i))) {
                error.format("message %d (language %d) holds a 0 byte", m, i + 1);
                return false;
            }
        }
    }
    return true;
}

static bool check_record_texts(const InstallScript& s, String& error)
{
    for (int32_t i = 0; i < s.file_deletions.count(); ++i) {
        const FileDeletion& d = *s.file_deletions.get(i);
        if (d.path.compare(ListEndMarker) == 0 || !text_fits(d.path) || !text_fits(d.value)) {
            error.format("file deletion %d: its path or value cannot be stored", i + 1);
            return false;
        }
    }
    for (int32_t i = 0; i < s.associations.count(); ++i) {
        const FileAssociation& a = *s.associations.get(i);
        for (const String* t : { &a.extension, &a.file_type, &a.type_description, &a.verb, &a.verb_text,
                                 &a.command, &a.language, &a.icon }) {
            if (!text_fits(*t)) {
                error.format("file association %d holds a 0 byte", i + 1);
                return false;
            }
        }
    }
    for (int32_t i = 0; i < s.uninstall_data.count(); ++i) {
        const UninstallData& d = *s.uninstall_data.get(i);
        if (!text_fits(d.value_name) || !text_fits(d.value)) {
            error.format("uninstall value %d holds a 0 byte", i + 1);
            return false;
        }
    }
    return true;
}

// From ProductFlags to UninstallerName: the flags, the timing, the product's
// names, the license and readme lists and the uninstaller's names.
static void write_product_fields(const InstallScript& s, ByteWriter& out)
{
    ignore(out.write_64(s.product_flags));
    ignore(out.write_16(s.progress_pause));
    ignore(out.write_8(s.shortcut_mode));
    ignore(out.write(&s.uninstaller_time, (int32_t)sizeof(DateTime)));
    for (const String* t : { &s.publisher, &s.product_name, &s.shared_path, &s.product_start_menu,
                             &s.default_install_dir, &s.display_version, &s.product_registry })
        ignore(out.write_terminated_text(*t));
    for (const Array<String>* list : { &s.license_texts, &s.readme_texts }) {
        ignore(out.write_32((uint32_t)list->count()));
        for (int32_t i = 0; i < list->count(); ++i)
            ignore(out.write_terminated_text(*list->get(i)));
    }
    ignore(out.write_terminated_text(s.uninstall_subdir));
    ignore(out.write_terminated_text(s.volume_base_name));
    ignore(out.write_terminated_text(s.uninstaller_name));
}

// From the title color to the uninstaller icon: the colors and background
// bitmap, the master product, the folders, the batch texts and the icon.
static void write_environment_fields(const InstallScript& s, ByteWriter& out)
{
    ignore(out.write_32(s.title_color));
    ignore(out.write_32(s.top_color));
    ignore(out.write_32(s.bottom_color));
    ignore(out.write_32((uint32_t)s.background_bitmap.length()));
    ignore(out.write(s.background_bitmap.c_str(), s.background_bitmap.length()));
    if (has_flag(s.product_flags, RequiresMaster))
        ignore(out.write_terminated_text(s.master_product));
    for (const String* t : { &s.desktop_folder, &s.install_batch1, &s.install_batch2, &s.install_batch3,
                             &s.uninstall_batch1, &s.uninstall_batch2 })
        ignore(out.write_terminated_text(*t));
    ignore(out.write(&s.reserved, (int32_t)sizeof(s.reserved)));
    ignore(out.write_32(s.excluded_systems));
    ignore(out.write_32((uint32_t)s.volume_serial));
    ignore(out.write_32((uint32_t)s.uninstaller_icon_offset));
    if (s.uninstaller_icon_offset > 0)
        ignore(out.write(&s.uninstaller_icon, (int32_t)sizeof(s.uninstaller_icon)));
}

// The three lists of records: file deletions, associations and uninstall
// data.
static void write_record_lists(const InstallScript& s, ByteWriter& out)
{
    for (int32_t i = 0; i < s.file_deletions.count(); ++i) {
        const FileDeletion& d = *s.file_deletions.get(i);
        ignore(out.write_terminated_text(d.path));
        ignore(out.write_8((uint8_t)d.condition));
        ignore(out.write_terminated_text(d.value));
        ignore(out.write_32(d.options));
    }
    ignore(out.write_terminated_text(String(ListEndMarker)));
    ignore(out.write_32((uint32_t)s.associations.count()));
    for (int32_t i = 0; i < s.associations.count(); ++i) {
        const FileAssociation& a = *s.associations.get(i);
        ignore(out.write_32(a.flags));
        for (const String* t : { &a.extension, &a.file_type, &a.type_description, &a.verb, &a.verb_text,
                                 &a.command, &a.language, &a.icon })
            ignore(out.write_terminated_text(*t));
    }
    ignore(out.write_32((uint32_t)s.uninstall_data.count()));
    for (int32_t i = 0; i < s.uninstall_data.count(); ++i) {
        const UninstallData& d = *s.uninstall_data.get(i);
        ignore(out.write_terminated_text(d.value_name));
        ignore(out.write_8(d.value_type));
        ignore(out.write_terminated_text(d.value));
    }
}

// The language names, the message table and the end marker.
static void write_message_fields(const InstallScript& s, ByteWriter& out)
{
    int32_t languages = s.language_names.count();
    ignore(out.write_8((uint8_t)languages));
    ignore(out.write_32((uint32_t)s.messages.count()));
    for (int32_t i = 0; i < languages; ++i)
        ignore(out.write_terminated_text(*s.language_names.get(i)));
    for (int32_t m = 0; m < s.messages.count(); ++m) {
        const Array<String>& row = *s.messages.get(m);
        for (int32_t i = 0; i < languages; ++i)
            ignore(out.write_terminated_text(i < row.count() ? *row.get(i) : String()));
    }
    ignore(out.write_32(ScriptEndMarker));
}

bool write_script(const InstallScript& script, String& out, String& error)
{
    if (!check_bounds(script, error) || !check_messages(script, error) || !check_texts(script, error)
        || !check_list_texts(script, error) || !check_record_texts(script, error))
        return false;
    MemoryStream output;
    write_product_fields(script, output);
    write_environment_fields(script, output);
    write_record_lists(script, output);
    write_message_fields(script, output);
    out.append(output.buffer());
    return true;
}

bool encode_script_block(const String& script, int level, String& block, uint32_t& checksum, String& error)
{
    String compressed;
    if (!compress(script.c_str(), script.length(), level, compressed)) {
        error = "the script cannot be compressed";
        return false;
    }
    if (compressed.length() > MaxScriptSize) {
        error.format("the script block is %d bytes, at most %d are allowed (code %d)", compressed.length(),
                     MaxScriptSize, CorruptScriptSize);
        return false;
    }
    checksum = archive_checksum(script);
    scramble(compressed.data(), compressed.length(), checksum);
    block.swap(compressed);
    return true;
}
