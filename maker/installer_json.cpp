// The listing of an inspected installer as one JSON document.
#include "maker/installer_report.h"

#include "archive/layout.h"
#include "archive/product_flags.h"
#include "maker/json_writer.h"
#include "maker/maker_record.h"
#include "maker/name_tables.h"
#include "maker/pe_section.h"

// The names of the bits, as a list; bits without a name as one number.
static void bit_names(JsonWriter& j, const NamedValue* table, uint64_t bits)
{
    // The caller writes the key first; this gives only its value, which is an empty array when no
    // bit is set.
    j.begin_array();
    uint64_t named = 0;
    for (const NamedValue* n = table; n->name; ++n) {
        // An entry is named only when all its bits are set, so a value of several bits is not
        // listed for a part of them. Zero entries are skipped because the mask test would hold for
        // them whatever the bits are.
        if (n->value != 0 && (bits & n->value) == n->value) {
            j.text(n->name);
            named |= n->value;
        }
    }
    // Bits that no entry accounted for are kept, so nothing set goes unlisted: 0x13 with names for
    // 0x01 and 0x02 gives two names and then 16.
    if (bits & ~named)
        j.number((int64_t)(bits & ~named));
    j.end_array();
}

// Writes key and array together, and writes the array even when there are no texts, so a reader of
// the document finds the key either way.
static void text_list(JsonWriter& j, const char* key, const Array<String>& texts)
{
    j.key(key);
    j.begin_array();
    for (int32_t i = 0; i < texts.count(); ++i)
        j.text(*texts.get(i));
    j.end_array();
}

// Writes a value only, so the key has to come first. An unset time becomes null here, which spares
// JSON readers the "(none)" that listed_time would return.
static void time_or_null(JsonWriter& j, const DateTime& t)
{
    if (t.is_set())
        j.text(listed_time(t));
    else
        j.null();
}

// The fields go out as plain decimal numbers, the format version still in hundredths: 250 here is
// what the text listing shows as 2.5. The magic number is left to the text listing.
static void write_header(JsonWriter& j, const PayloadHeaderFixed& f)
{
    j.key("header");
    j.begin_object();
    // Widening each field to int64_t lets one loop write sizes and checksums alike.
    const struct {
        const char* key;
        int64_t value;
    } fields[] = {
        { "format_version", f.format_version }, { "script_size", f.script_size },
        { "script_checksum", f.script_checksum }, { "image_checksum", f.image_checksum },
        { "payload_length", f.payload_length }, { "file_count", f.file_count },
        { "data_block_size", f.data_block_size }, { "data_block_checksum", f.data_block_checksum },
    };
    for (const auto& field : fields) {
        j.key(field.key);
        j.number(field.value);
    }
    j.end_object();
}

// The key is written before the record is read, so both outcomes must write exactly one value
// after it: an object, or null when the reserved block holds no maker's record.
static void write_maker(JsonWriter& j, const InstallScript& s)
{
    MakerRecord record;
    j.key("maker");
    if (!read_maker_record(s.reserved, record)) {
        j.null();
        return;
    }
    j.begin_object();
    j.key("name");
    j.text(record.maker);
    j.key("version");
    j.number(record.maker_version);
    j.key("level");
    j.number(record.level);
    j.end_object();
}

// Writes its keys straight into the object that write_script has open. The table holds pointers to
// the script's own strings, so nothing is copied and the script must outlive the call.
static void write_texts(JsonWriter& j, const InstallScript& s)
{
    const struct {
        const char* key;
        const String* value;
    } texts[] = {
        { "publisher", &s.publisher }, { "product_name", &s.product_name }, { "shared_path", &s.shared_path },
        { "product_start_menu", &s.product_start_menu }, { "default_install_dir", &s.default_install_dir },
        { "display_version", &s.display_version }, { "product_registry", &s.product_registry },
        { "uninstall_subdir", &s.uninstall_subdir }, { "volume_base_name", &s.volume_base_name },
        { "uninstaller_name", &s.uninstaller_name }, { "desktop_folder", &s.desktop_folder },
        { "install_batch1", &s.install_batch1 }, { "install_batch2", &s.install_batch2 },
        { "install_batch3", &s.install_batch3 }, { "uninstall_batch1", &s.uninstall_batch1 },
        { "uninstall_batch2", &s.uninstall_batch2 },
    };
    for (const auto& t : texts) {
        j.key(t.key);
        j.text(*t.value);
    }
    text_list(j, "license_texts", s.license_texts);
    text_list(j, "readme_texts", s.readme_texts);
    j.key("master_product");
    // The name counts only with the RequiresMaster flag. Null tells "needs no master" apart from a
    // required master whose name is empty.
    if (has_flag(s.product_flags, RequiresMaster))
        j.text(s.master_product);
    else
        j.null();
}

// The flags appear twice, as names for people and as the whole number for programs that test bits
// themselves.
static void write_settings(JsonWriter& j, const InstallScript& s)
{
    j.key("flags");
    bit_names(j, product_flag_names, s.product_flags);
    j.key("flags_value");
    j.number((int64_t)s.product_flags);
    j.key("progress_pause");
    j.number(s.progress_pause);
    j.key("shortcut_mode");
    // Only 1 means all users; any other stored value is listed as CurrentUser, the same rule as in
    // print_script.
    j.text(s.shortcut_mode == 1 ? "AllUsers" : "CurrentUser");
    j.key("uninstaller_time");
    time_or_null(j, s.uninstaller_time);
    j.key("title_color");
    j.text(listed_color(s.title_color));
    j.key("top_color");
    j.text(listed_color(s.top_color));
    j.key("bottom_color");
    j.text(listed_color(s.bottom_color));
    j.key("background_bitmap_size");
    // Only the picture's length is listed; its bytes stay out of the document.
    j.number(s.background_bitmap.length());
    j.key("excluded_systems");
    bit_names(j, system_kind_names, s.excluded_systems);
    j.key("volume_serial");
    j.number(s.volume_serial);
    j.key("uninstaller_icon_offset");
    j.number(s.uninstaller_icon_offset);
}

static void write_deletions(JsonWriter& j, const InstallScript& s)
{
    j.key("deletions");
    j.begin_array();
    for (int32_t i = 0; i < s.file_deletions.count(); ++i) {
        const FileDeletion& d = *s.file_deletions.get(i);
        // Going through uint8_t first keeps a condition of 0x80 or more from being sign-extended
        // to 64 bits, after which it could not match a table value such as 0x80.
        const char* condition = name_of_value(deletion_condition_names, (uint64_t)(uint8_t)d.condition);
        j.begin_object();
        j.key("path");
        j.text(d.path);
        j.key("condition");
        // The lookup gives null for a condition without a name, and that is listed as "Always".
        j.text(condition ? condition : "Always");
        j.key("value");
        j.text(d.value);
        j.key("at_restart");
        j.boolean((d.options & FileDeletionAtRestart) != 0);
        j.end_object();
    }
    j.end_array();
}

// Every association gets the same eight texts, empty ones included, so its objects all have the
// same keys. Of the flags only the default verb bit is shown.
static void write_associations(JsonWriter& j, const InstallScript& s)
{
    j.key("associations");
    j.begin_array();
    for (int32_t i = 0; i < s.associations.count(); ++i) {
        const FileAssociation& a = *s.associations.get(i);
        const struct {
            const char* key;
            const String* value;
        } texts[] = {
            { "extension", &a.extension }, { "file_type", &a.file_type }, { "description", &a.type_description },
            { "verb", &a.verb }, { "verb_text", &a.verb_text }, { "command", &a.command },
            { "language", &a.language }, { "icon", &a.icon },
        };
        j.begin_object();
        for (const auto& t : texts) {
            j.key(t.key);
            j.text(*t.value);
        }
        j.key("default_verb");
        j.boolean((a.flags & FileAssociationDefaultVerb) != 0);
        j.end_object();
    }
    j.end_array();
}

// The value is written as text whatever its type, so a reader has to look at "type" to know that
// it stands for a number.
static void write_uninstall_values(JsonWriter& j, const InstallScript& s)
{
    j.key("uninstall_values");
    j.begin_array();
    for (int32_t i = 0; i < s.uninstall_data.count(); ++i) {
        const UninstallData& d = *s.uninstall_data.get(i);
        j.begin_object();
        j.key("name");
        j.text(d.value_name);
        j.key("type");
        // Any type other than number and expandable is called "text" here; the raw type_value
        // beside it keeps such types distinguishable.
        j.text(d.value_type == UninstallDataNumber ? "number" : d.value_type == UninstallDataExpandable ? "expand" : "text");
        j.key("type_value");
        j.number(d.value_type);
        j.key("value");
        j.text(d.value);
        j.end_object();
    }
    j.end_array();
}

// The messages form a table: the outer array has one row per message, and position i in a row
// belongs to entry i of "languages".
static void write_messages(JsonWriter& j, const InstallScript& s)
{
    text_list(j, "languages", s.language_names);
    j.key("messages");
    j.begin_array();
    for (int32_t m = 0; m < s.messages.count(); ++m) {
        const Array<String>& row = *s.messages.get(m);
        j.begin_array();
        for (int32_t i = 0; i < row.count(); ++i)
            j.text(*row.get(i));
        j.end_array();
    }
    j.end_array();
}

// The helpers add their keys to the object opened here, so they may only run between its begin and
// end, and no two of them may use the same key.
static void write_script(JsonWriter& j, const InstallScript& s)
{
    j.key("script");
    j.begin_object();
    write_settings(j, s);
    write_texts(j, s);
    write_maker(j, s);
    write_deletions(j, s);
    write_associations(j, s);
    write_uninstall_values(j, s);
    write_messages(j, s);
    j.end_object();
}

static void write_file(JsonWriter& j, const PackagedFile& f)
{
    const char* kind = name_of_value(file_kind_names, f.kind);
    j.begin_object();
    j.key("name");
    j.text(f.name);
    j.key("size");
    j.number(f.contents.length());
    j.key("time");
    time_or_null(j, f.file_time);
    j.key("kind");
    // A kind without a name is written as its number, so this key can hold either a text or a
    // number.
    if (kind)
        j.text(kind);
    else
        j.number(f.kind);
    j.key("overwrite");
    j.text(name_of_value(overwrite_mode_names, f.flags & FileFlagOverwriteMask));
    j.key("flags");
    // The overwrite mode is a value held in several bits, not a set of flags. It is looked up
    // whole above and masked out here, or its bits would turn up among the flags as well.
    bit_names(j, file_flag_names, f.flags & ~FileFlagOverwriteMask);
    j.key("attributes");
    bit_names(j, file_attribute_names, f.attributes);
    const struct {
        const char* key;
        const String* value;
    } texts[] = { { "text", &f.text }, { "icon", &f.icon_file }, { "arguments", &f.arguments },
                  { "destination", &f.destination } };
    for (const auto& t : texts) {
        j.key(t.key);
        j.text(*t.value);
    }
    j.end_object();
}

// Called for a sound installer only, so both lists are complete. An installer without extra
// volumes gets an empty "volumes" array.
static void write_files_and_volumes(JsonWriter& j, const InstallerInspection& in)
{
    j.key("files");
    j.begin_array();
    for (int32_t i = 0; i < in.files.count(); ++i)
        write_file(j, *in.files.get(i));
    j.end_array();
    j.key("volumes");
    j.begin_array();
    for (int32_t i = 0; i < in.volumes.count(); ++i) {
        const InspectedVolume& v = *in.volumes.get(i);
        j.begin_object();
        j.key("number");
        // Volumes were recorded in the order they were taken, so the position gives the number:
        // the first entry is FirstVolumeNumber, the next one higher.
        j.number(FirstVolumeNumber + i);
        j.key("path");
        j.text(v.path);
        j.key("serial");
        j.number(v.serial);
        j.key("data_bytes");
        j.number(v.data_bytes);
        j.end_object();
    }
    j.end_array();
}

// Writes the first step with a failure code, or null when there is none. Warnings carry ArchiveOk
// and are passed over, so they do not appear in this document.
static void write_failure(JsonWriter& j, const InstallerInspection& in)
{
    j.key("failure");
    for (int32_t i = 0; i < in.steps.count(); ++i) {
        const InspectionStep& s = *in.steps.get(i);
        if (s.code == ArchiveOk)
            continue;
        j.begin_object();
        j.key("check");
        j.text(s.name);
        j.key("code");
        j.number(s.code);
        j.key("detail");
        j.text(s.detail);
        j.end_object();
        // Leaving here keeps the key to one value; the null below is for the case where no step
        // failed.
        return;
    }
    j.null();
}

// Relies on the stages being declared in reading order: an installer that reached ScriptRead has
// its header read too.
static bool passed(const InstallerInspection& in, InstallerStage stage)
{
    return in.reached >= stage;
}

// The general keys are present for every installer, but header, script, files and volumes only as
// far as the inspection came. With a wrong data block checksum, for example, the document has
// header and script, a filled "failure", and no "files" key at all.
String listing_json(const InstallerInspection& in)
{
    JsonWriter j;
    j.begin_object();
    j.key("installer");
    j.text(in.path);
    j.key("size");
    j.number(in.bytes.length());
    j.key("engine");
    j.text(describe_pe_kind(in.bytes));
    j.key("sound");
    j.boolean(in.failure == ArchiveOk);
    write_failure(j, in);
    if (passed(in, InstallerStage::HeaderRead))
        write_header(j, in.header.fields);
    if (passed(in, InstallerStage::ScriptRead))
        write_script(j, in.script);
    // Stricter than the stage tests above: after a failure in the records, in.files may hold some
    // good records and the bad one, and none of them is listed.
    if (in.failure == ArchiveOk)
        write_files_and_volumes(j, in);
    j.end_object();
    return j.document();
}
