// The placement loop: where each packaged file goes, whether it replaces what is there, and what is recorded for later.
#include "install/file_placement.h"

#include "archive/file_record.h"
#include "archive/layout.h"
#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "core/message_format.h"
#include "core/result.h"
#include "install/file_writer.h"
#include "install/run_state.h"
#include "install/variables.h"
#include "platform/file_finder.h"
#include "platform/file_functions.h"
#include "platform/file_system.h"
#include "platform/file_version.h"
#include "platform/font_registry.h"
#include "platform/font_resources.h"
#include "platform/path.h"
#include "platform/shell_folders.h"
#include "platform/system_error.h"
#include "platform/system_paths.h"
#include "ui/error_box.h"
#include "ui/progress_window.h"
#include "ui/windows.h"
#include "uninstall/record_reading.h"

namespace {

// One file on its way: the record and what placement decided about it.
struct Placing {
    FileRecord record;
    String name;            // Name, or Destination when that renames the file
    String destination;     // Destination when it names a place
    String path;            // where the file goes
    bool product_file = false;
    bool permanent = false;
    bool existed = false;   // a shared, font or system file that was there before
};

bool is_product_kind(uint32_t kind)
{
    return kind == FileKindInstallDir || kind == FileKindStartupShortcut;
}

void find_destination(RunState& run, Placing& f)
{
    const String& install_dir = run.settings.install_directory;
    if (!f.destination.is_empty()) {
        f.path = f.destination;
        expand_variables(run, f.path);
        make_absolute(f.path, install_dir.c_str());
        if (f.path.ends_with('\\'))
            f.path.append(file_name_part(f.name));
        f.product_file = true;
        return;
    }
    if (f.record.flags & FileFlagUninstallFolder) {
        f.path = join_path(run.install.uninstall_folder, f.name);
        return;
    }
    switch (f.record.kind) {
    case FileKindInstallDir:
    case FileKindStartupShortcut:
        f.path = join_path(install_dir, f.name);
        f.product_file = true;
        return;
    case FileKindSharedDir:
        f.path = join_path(run.shared_path, f.name);
        return;
    case FileKindFontsDir:
        f.path = join_path(fonts_dir(), f.name);
        return;
    case FileKindSystemDir:
        f.path = join_path(system_directory(), f.name);
        return;
    default:
        corrupt_installer(run, CorruptRecordKind);
    }
}

// Whether the uninstaller removes this file (and its directory) one by
// one; it does not when it removes the whole tree anyway.
bool recorded_one_by_one(const RunState& run, const Placing& f)
{
    return is_product_kind(f.record.kind) && !f.permanent && !has_flag(run.product_flags, RemoveInstallDirTree);
}

bool older_than_record(const String& path, const DateTime& time)
{
    DateTime modified;
    return !time.is_set() || !file_modified(path, modified) || DateTime::compare(modified, time) < 0;
}

// The version and date rules of a system file that is there: false, with
// the reason logged, when it is not to be replaced.
bool system_file_out_of_date(RunState& run, const Placing& f)
{
    String required = f.record.text;
    if (!required.is_blank()) {
        String existing = file_version(f.path, true);
        if (!existing.is_blank() && String::compare_versions(required, existing) <= 0) {
            run.install.activity_log.append(f.path + " was not installed because its version is not newer.\r\n");
            return false;
        }
    }
    DateTime modified;
    if (!file_modified(f.path, modified))
        return false;
    if (DateTime::compare(modified, f.record.file_time) >= 0) {
        run.install.activity_log.append(f.path + " was not installed because its date is not newer.\r\n");
        return false;
    }
    return true;
}

// Shared, font and system files replace what is there only when theirs is
// older. False when the file is not placed.
bool existing_file_allows(RunState& run, Placing& f)
{
    uint32_t kind = f.record.kind;
    if (kind != FileKindSharedDir && kind != FileKindFontsDir && kind != FileKindSystemDir)
        return true;
    f.existed = file_exists(f.path.c_str());
    if (!f.existed)
        return true;
    bool out_of_date = kind == FileKindSystemDir ? system_file_out_of_date(run, f)
                                                 : older_than_record(f.path, f.record.file_time);
    if (kind == FileKindSystemDir && !out_of_date)
        return false;
    run.install.activity_log.append(f.path + (out_of_date ? " is out of date and will be replaced.\r\n"
                                                          : " is up to date.\r\n"));
    return out_of_date;
}

// Shared and system files are counted whether they are placed or not; a
// system file is always permanent. Whether the file was there before
// decides where its count starts.
void add_shared_entry(RunState& run, const Placing& f)
{
    bool permanent = f.permanent || f.record.kind == FileKindSystemDir;
    run.install.shared_files.append(permanent ? f.path + " " : f.path);
    run.install.shared_found.append(file_exists(f.path.c_str()) ? 'y' : 'n');
}

void add_shortcut_entry(RunState& run, const Placing& f)
{
    uint32_t flags = f.record.flags;
    bool wanted = (f.record.kind == FileKindInstallDir && (flags & FileRecordIconFlags))
        || f.record.kind == FileKindStartupShortcut;
    if (!wanted)
        return;
    ShortcutEntry* s = run.install.shortcuts.push_back();
    s->desktop = (flags & FileFlagDesktopShortcut) != 0;
    s->program_group = (flags & FileFlagProgramGroupShortcut) != 0;
    s->startup = f.record.kind == FileKindStartupShortcut;
    s->permanent = f.permanent;
    s->target = f.path;
    s->name = *f.record.text ? String(f.record.text)
                             : format_message(run.message(MessageShortcutName), {file_name_part(f.path)});
    if (!String(f.record.icon_file).is_blank())
        s->icon = join_path(run.install.uninstall_folder, f.record.icon_file);
    s->arguments = f.record.arguments;
}

// Product files get their directories. False when the directory cannot be
// made.
bool prepare_product_directory(RunState& run, const Placing& f)
{
    String directory = directory_part(f.path);
    if (directory.compare(run.settings.install_directory, false) != 0) {
        if (!create_directories(directory)) {
            String reason = system_error_text();
            run.install.failure_report.append(
                format_message("%s %s\r\n%s\r\nNot installed: %s\r\n\r\n",
                               {run.message(MessageDirectoryNotCreated), directory, reason, f.path}));
            return false;
        }
        if (recorded_one_by_one(run, f))
            record_uninstall_path(run.install.uninstall_paths, directory.c_str(), UninstallDirectory);
    }
    return true;
}

// A product file that is there and that its overwrite mode does not place
// is not this installation's to remove: it is the user's. Only a file that
// the record of the installation being replaced listed (there is such a
// record only on a reinstallation), placed by an earlier installation,
// stays listed, with its directory listed as placing the file would list it.
void keep_listed_file(RunState& run, const Placing& f)
{
    if (!recorded_one_by_one(run, f) || !lists_path(run.install.existing_paths, f.path))
        return;
    if (f.product_file)
        ignore(prepare_product_directory(run, f));
    record_uninstall_path(run.install.uninstall_paths, f.path.c_str(), UninstallFile);
}

// The overwrite mode. False when the file is not placed.
bool overwrite_allows(RunState& run, const Placing& f)
{
    uint32_t mode = f.record.flags & FileFlagOverwriteMask;
    if (mode == FileOverwriteAlways)
        return true;
    bool exists = file_exists(f.path.c_str());
    if (mode != FileOverwriteNever && exists == (mode == FileOverwriteIfExists))
        return true;
    if (exists)
        keep_listed_file(run, f);
    return false;
}

String font_entry(const Placing& f)
{
    return format_message("\"%s\" \"%s\" ", {f.record.text, f.name});
}

// On a reinstallation, the fonts the installation being replaced listed
// are this product's own, placed again or not.
bool font_brought_before(const RunState& run, const Placing& f)
{
    return run.install.reinstall &&
           run.install.existing_fonts.find(font_entry(f).c_str(), 0, String::IgnoreCase) >= 0;
}

// The system keeps a font it is given only until the next restart, and
// loads at every start the fonts its Fonts key lists, so the font is
// listed there too. The font list holds only fonts this product brought:
// one that was there before belongs to someone else, and the uninstaller
// must leave it and its entry. False when the system refuses the font; the
// failure report then says so, as it does when the entry cannot be made.
bool add_font(RunState& run, const Placing& f)
{
    if (!register_font(f.name)) {
        append_system_error(run, run.install.failure_report, f.path.c_str());
        return false;
    }
    if (!add_font_entry(f.record.contents, f.record.size, f.record.text, f.name))
        append_system_error(run, run.install.failure_report, f.path.c_str());
    if (!f.permanent && (!f.existed || font_brought_before(run, f)))
        run.install.product_fonts.append(font_entry(f));
    run.install.fonts_changed = true;
    return true;
}

// A font of the replaced installation that is not placed now (up to date,
// or in use) stays listed.
void keep_listed_font(RunState& run, const Placing& f)
{
    if (f.record.kind == FileKindFontsDir && !f.permanent && font_brought_before(run, f))
        run.install.product_fonts.append(font_entry(f));
}

void place_one(RunState& run, Placing& f)
{
    f.name = f.record.name;
    f.destination = f.record.destination;
    if (!f.destination.is_empty() && f.destination.find_char('\\') < 0) {
        f.name = f.destination;
        f.destination.clear();
    }
    f.permanent = (f.record.flags & FileFlagPermanent) != 0;
    find_destination(run, f);
    if (f.record.kind == FileKindSharedDir || f.record.kind == FileKindSystemDir)
        add_shared_entry(run, f);
    if (!overwrite_allows(run, f) || !existing_file_allows(run, f)) {
        keep_listed_font(run, f);
        return;
    }
    add_shortcut_entry(run, f);
    if (f.product_file && !prepare_product_directory(run, f))
        return;
    if (recorded_one_by_one(run, f))
        record_uninstall_path(run.install.uninstall_paths, f.path.c_str(), UninstallFile);
    if (!place_file(run, f.path, f.record.contents, f.record.size, f.record.file_time, run.install.failure_report,
                    f.record.attributes, f.existed)) {
        // A font in use is replaced at the restart, or stays as it was:
        // either way it is still this product's to remove.
        keep_listed_font(run, f);
        return;
    }
    if (f.record.kind == FileKindFontsDir && !add_font(run, f))
        return;
    String detail = format_message("%s -> %s", {f.name, f.path});
    show_detail(run, detail);
    if (has_flag(run.product_flags, LogFileCopies))
        run.install.activity_log.append(detail + "\r\n");
}

}  // namespace

void place_files(RunState& run)
{
    const Vector<int32_t>& sizes = run.archive.parts.header.file_sizes;
    int32_t count = sizes.count();
    for (int32_t i = 0; i < count; ++i) {
        ignore(step_progress(run, 45 + i * 40 / count));
        Placing f;
        ArchiveStatus status = read_file_record(run.install.data.cursor, *sizes.get(i), f.record);
        if (!status.is_ok())
            corrupt_installer(run, status.code());
        place_one(run, f);
    }
}
