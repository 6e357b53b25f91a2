// The listing and the verification report of an inspected installer.
#include "maker/installer_report.h"

#include "archive/layout.h"
#include "archive/product_flags.h"
#include "maker/maker_record.h"
#include "maker/name_tables.h"
#include "maker/pe_section.h"

// Gives a text as one printable line in quotes. The limit max counts bytes of the source, not of
// the result, so escapes can make the output longer than max.
String quoted_text(const String& text, int32_t max)
{
    String out("\"");
    int32_t n = text.length() < max ? text.length() : max;
    for (int32_t i = 0; i < n; ++i) {
        // As a signed char, a byte of 0x80 or more would be negative, fall under the 0x20 test
        // below and be escaped. Unsigned, it passes through unchanged.
        unsigned char c = (unsigned char)text.char_at(i);
        switch (c) {
        case '\r': out.append("\\r"); break;
        case '\n': out.append("\\n"); break;
        case '\t': out.append("\\t"); break;
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        default:
            // Other control bytes become two hex digits, so byte 1 gives \x01 and cannot disturb
            // the terminal or break the line.
            if (c < 0x20)
                out.append_format("\\x%02X", c);
            else
                out.append((char)c);
        }
    }
    out.append('"');
    // The note on a shortened text stands outside the closing quote, so it cannot be taken for
    // content. It gives the full length: 200 bytes with a limit of 60 end in "... (200 bytes)".
    if (n < text.length())
        out.append_format("... (%d bytes)", text.length());
    return out;
}

// Serves both listings. The JSON side tests is_set itself before calling, so "(none)" shows up in
// the text listing only.
String listed_time(const DateTime& t)
{
    if (!t.is_set())
        return String("(none)");
    return String::formatted("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Red is in the lowest byte, so the bytes are printed in reverse of their order in the number:
// 0x00FF8000 gives #0080FF. The top byte is dropped. The shifts bind tighter than the masks, so no
// parentheses are needed.
String listed_color(uint32_t c)
{
    return String::formatted("#%02X%02X%02X", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
}

static void print_header(FILE* out, const InstallerInspection& in)
{
    const PayloadHeaderFixed& f = in.header.fields;
    fprintf(out, "Header\n");
    fprintf(out, "  magic                0x%08X\n", f.magic);
    // The version is stored in hundredths. One decimal can hide the last digit, so the raw number
    // follows: 104 prints as "1.0 (104)".
    fprintf(out, "  format version       %.1f (%d)\n", f.format_version / 100.0, f.format_version);
    fprintf(out, "  script size          %d\n", f.script_size);
    fprintf(out, "  script checksum      0x%08X\n", f.script_checksum);
    fprintf(out, "  image checksum       0x%08X\n", f.image_checksum);
    fprintf(out, "  payload length       %d\n", f.payload_length);
    fprintf(out, "  file count           %d\n", f.file_count);
    fprintf(out, "  data block size      %d\n", f.data_block_size);
    fprintf(out, "  data block checksum  0x%08X\n", f.data_block_checksum);
}

// Pads the name to 22 columns so the values line up; a longer name would push its value to the
// right. The value is printed as a C string and would end at a zero byte, which quoted_text avoids
// by turning that byte into \x00.
static void print_field(FILE* out, const char* name, const String& value)
{
    fprintf(out, "  %-22s %s\n", name, value.c_str());
}

static void print_texts(FILE* out, const InstallScript& s)
{
    print_field(out, "Publisher", quoted_text(s.publisher));
    print_field(out, "ProductName", quoted_text(s.product_name));
    print_field(out, "SharedPath", quoted_text(s.shared_path));
    print_field(out, "ProductStartMenu", quoted_text(s.product_start_menu));
    print_field(out, "DefaultInstallDir", quoted_text(s.default_install_dir));
    print_field(out, "DisplayVersion", quoted_text(s.display_version));
    print_field(out, "ProductRegistry", quoted_text(s.product_registry));
    // One line per text under the same label, and no line when there are none. These texts can run
    // to pages, so each is cut to its first 60 bytes.
    for (int32_t i = 0; i < s.license_texts.count(); ++i)
        print_field(out, "LicenseText", quoted_text(*s.license_texts.get(i), 60));
    for (int32_t i = 0; i < s.readme_texts.count(); ++i)
        print_field(out, "ReadmeText", quoted_text(*s.readme_texts.get(i), 60));
    print_field(out, "UninstallSubdir", quoted_text(s.uninstall_subdir));
    print_field(out, "VolumeBaseName", quoted_text(s.volume_base_name));
    print_field(out, "UninstallerName", quoted_text(s.uninstaller_name));
}

// Who built the installer, from the maker's record in the reserved block.
static void print_maker(FILE* out, const InstallScript& s)
{
    MakerRecord record;
    // The version is split into whole and hundredths, and the two-digit format keeps a leading
    // zero: 105 prints as 1.05, not 1.5.
    if (read_maker_record(s.reserved, record))
        print_field(out, "Maker", String::formatted("%s %u.%02u, compression level %u", record.maker,
                                                     record.maker_version / 100, record.maker_version % 100,
                                                     record.level));
    else
        print_field(out, "Maker", String("(no record)"));
}

static void print_environment(FILE* out, const InstallScript& s)
{
    print_field(out, "TitleColor", listed_color(s.title_color));
    print_field(out, "TopColor", listed_color(s.top_color));
    print_field(out, "BottomColor", listed_color(s.bottom_color));
    print_field(out, "BackgroundBitmap", String::formatted("%d bytes", s.background_bitmap.length()));
    // Without the flag the line is left out, where the JSON listing writes null.
    if (has_flag(s.product_flags, RequiresMaster))
        print_field(out, "MasterProduct", quoted_text(s.master_product));
    print_field(out, "DesktopFolder", quoted_text(s.desktop_folder));
    // The two arrays run in parallel and the loop below has a fixed count of 5, so adding a batch
    // means changing all three in step.
    const String* batches[] = { &s.install_batch1, &s.install_batch2, &s.install_batch3, &s.uninstall_batch1,
                                &s.uninstall_batch2 };
    const char* names[] = { "InstallBatch1", "InstallBatch2", "InstallBatch3", "UninstallBatch1", "UninstallBatch2" };
    for (int32_t i = 0; i < 5; ++i)
        print_field(out, names[i], quoted_text(*batches[i], 60));
    print_field(out, "ExcludedSystems", names_of_bits(system_kind_names, s.excluded_systems));
    print_maker(out, s);
    print_field(out, "VolumeSerial", String::formatted("%d", s.volume_serial));
    print_field(out, "UninstallerIconOffset", String::formatted("%d", s.uninstaller_icon_offset));
}

// Prints one line per deletion, association and uninstall value, in the script's order. A kind of
// record that does not occur leaves no line.
static void print_records(FILE* out, const InstallScript& s)
{
    for (int32_t i = 0; i < s.file_deletions.count(); ++i) {
        const FileDeletion& d = *s.file_deletions.get(i);
        const char* condition = name_of_value(deletion_condition_names, (uint64_t)(uint8_t)d.condition);
        // The strings that quoted_text returns are temporaries. They live until the end of the
        // whole fprintf statement, so their c_str pointers are valid inside this call but must not
        // be kept beyond it.
        fprintf(out, "  FileDeletion           %s %s %s%s\n", quoted_text(d.path).c_str(),
                condition ? condition : "Always", quoted_text(d.value).c_str(),
                d.options & FileDeletionAtRestart ? " AtRestart" : "");
    }
    for (int32_t i = 0; i < s.associations.count(); ++i) {
        const FileAssociation& a = *s.associations.get(i);
        fprintf(out, "  FileAssociation        %s type %s %s verb %s %s command %s%s\n", quoted_text(a.extension).c_str(),
                quoted_text(a.file_type).c_str(), quoted_text(a.type_description).c_str(), quoted_text(a.verb).c_str(),
                quoted_text(a.verb_text).c_str(), quoted_text(a.command).c_str(),
                a.flags & FileAssociationDefaultVerb ? " default" : "");
    }
    for (int32_t i = 0; i < s.uninstall_data.count(); ++i) {
        const UninstallData& d = *s.uninstall_data.get(i);
        // The type is printed as its number; the JSON listing also gives it a name.
        fprintf(out, "  UninstallData          %s type %u %s\n", quoted_text(d.value_name).c_str(), d.value_type,
                quoted_text(d.value).c_str());
    }
}

// Prints a line per message and language, numbering the messages from 0, which matches their index
// in the script.
static void print_messages(FILE* out, const InstallScript& s)
{
    fprintf(out, "Messages (%d languages, %d messages)\n", s.language_names.count(), s.messages.count());
    for (int32_t m = 0; m < s.messages.count(); ++m) {
        const Array<String>& row = *s.messages.get(m);
        // The column index also picks the language name, so a row must not have more entries than
        // language_names.
        for (int32_t i = 0; i < row.count(); ++i)
            fprintf(out, "  %3d %-10s %s\n", m, s.language_names.get(i)->c_str(), quoted_text(*row.get(i)).c_str());
    }
}

static void print_script(FILE* out, const InstallScript& s)
{
    fprintf(out, "Script\n");
    // Sixteen hex digits show all 64 flag bits. The cast is needed because %llX expects unsigned
    // long long, which a 64-bit type need not be on every platform.
    print_field(out, "ProductFlags", String::formatted("0x%016llX ", (unsigned long long)s.product_flags)
                                         + names_of_bits(product_flag_names, s.product_flags));
    print_field(out, "ProgressPause", String::formatted("%u ms", s.progress_pause));
    print_field(out, "ShortcutMode", String::formatted("%u (%s)", s.shortcut_mode,
                                                       s.shortcut_mode == 1 ? "AllUsers" : "CurrentUser"));
    print_field(out, "UninstallerTime", listed_time(s.uninstaller_time));
    print_texts(out, s);
    print_environment(out, s);
    print_records(out, s);
    print_messages(out, s);
}

static void print_files(FILE* out, const InstallerInspection& in)
{
    fprintf(out, "Files (%d)\n", in.files.count());
    // Files are numbered from 1, as in the detail of a failed "file records" step, so the two can
    // be compared.
    for (int32_t i = 0; i < in.files.count(); ++i) {
        const PackagedFile& f = *in.files.get(i);
        const char* kind = name_of_value(file_kind_names, f.kind);
        const char* overwrite = name_of_value(overwrite_mode_names, f.flags & FileFlagOverwriteMask);
        // A kind without a name shows as "?". The overwrite mode is masked out of the flags
        // because it has its own column.
        fprintf(out, "  %3d %10d  %s  %s  kind %s  overwrite %s  flags %s  attributes %s\n", i + 1,
                f.contents.length(), listed_time(f.file_time).c_str(), quoted_text(f.name).c_str(),
                kind ? kind : "?", overwrite, names_of_bits(file_flag_names, f.flags & ~FileFlagOverwriteMask).c_str(),
                names_of_bits(file_attribute_names, f.attributes).c_str());
        // The second line appears when at least one of the four texts is set, which keeps plain
        // files to one line. All four are then printed, the empty ones as "".
        if (!f.text.is_empty() || !f.icon_file.is_empty() || !f.arguments.is_empty() || !f.destination.is_empty())
            fprintf(out, "      text %s  icon %s  arguments %s  destination %s\n", quoted_text(f.text).c_str(),
                    quoted_text(f.icon_file).c_str(), quoted_text(f.arguments).c_str(),
                    quoted_text(f.destination).c_str());
    }
}

// The heading is printed even with a count of 0, which shows that the installer is a single file.
// The size column counts data block bytes, without each volume's own header.
static void print_volumes(FILE* out, const InstallerInspection& in)
{
    fprintf(out, "Volumes (%d)\n", in.volumes.count());
    for (int32_t i = 0; i < in.volumes.count(); ++i) {
        const InspectedVolume& v = *in.volumes.get(i);
        fprintf(out, "  %3d %10d  serial %d  %s\n", FirstVolumeNumber + i, v.data_bytes, v.serial, v.path.c_str());
    }
}

// Returns the first step with a failure code, or null when there is none; warnings do not count,
// as their code is ArchiveOk. The pointer leads into in.steps and is good only while that list
// stays unchanged.
static const InspectionStep* failed_step(const InstallerInspection& in)
{
    for (int32_t i = 0; i < in.steps.count(); ++i)
        if (in.steps.get(i)->code != ArchiveOk)
            return in.steps.get(i);
    return nullptr;
}

// Finds a passed step by its name, so the names passed in must match those the inspection gives
// its steps, letter for letter. A step renamed there alone would make its section vanish from the
// listing without an error. Warnings would match too, since they carry ArchiveOk, but none uses a
// name asked for here.
static bool reached(const InstallerInspection& in, const char* name)
{
    for (int32_t i = 0; i < in.steps.count(); ++i)
        if (in.steps.get(i)->name.compare(name) == 0 && in.steps.get(i)->code == ArchiveOk)
            return true;
    return false;
}

// Each section depends on the step that proves its data was read, so a damaged installer is listed
// as far as it could be read. If the data block checksum is wrong, header and script are printed,
// then the FAILED line.
void print_listing(FILE* out, const InstallerInspection& in)
{
    fprintf(out, "Installer %s (%d bytes)\n", in.path.c_str(), in.bytes.length());
    fprintf(out, "Engine: %s\n", describe_pe_kind(in.bytes).c_str());
    if (reached(in, "payload section"))
        fprintf(out, "Payload section: raw data 0x%X bytes at file offset 0x%X, virtual address 0x%X\n",
                in.location.raw_size, in.location.raw_offset, in.location.virtual_address);
    if (reached(in, "archive header"))
        print_header(out, in);
    if (reached(in, "script fields"))
        print_script(out, in.script);
    // This step passes only after the last record was read, so a partly read file list is not
    // printed. Volumes wait for it too, even those already accepted.
    if (reached(in, "file records")) {
        print_files(out, in);
        print_volumes(out, in);
    }
    if (const InspectionStep* failed = failed_step(in))
        fprintf(out, "FAILED: %s (code %d): %s\n", failed->name.c_str(), failed->code, failed->detail.c_str());
}

// Prints one line per step in the order the checks were made, then a verdict on the last line.
void print_verification(FILE* out, const InstallerInspection& in)
{
    for (int32_t i = 0; i < in.steps.count(); ++i) {
        const InspectionStep& s = *in.steps.get(i);
        // Warnings have to be tested first: their code is ArchiveOk, so the next branch would
        // print them as "ok".
        if (s.warning)
            fprintf(out, "warning  %s: %s\n", s.name.c_str(), s.detail.c_str());
        else if (s.code == ArchiveOk)
            fprintf(out, "ok       %s: %s\n", s.name.c_str(), s.detail.c_str());
        else
            fprintf(out, "FAILED   %s (code %d): %s\n", s.name.c_str(), s.code, s.detail.c_str());
    }
    // The verdict depends on failure codes alone, so an installer with nothing worse than warnings
    // is still reported as sound.
    const InspectionStep* failed = failed_step(in);
    if (failed)
        fprintf(out, "%s is damaged: the check '%s' failed with code %d\n", in.path.c_str(), failed->name.c_str(),
                failed->code);
    else
        fprintf(out, "%s is sound\n", in.path.c_str());
}
