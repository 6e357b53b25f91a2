// The whole-tree delete of the installation directory, and the record of what it could not take.
#include "uninstall/install_tree.h"

#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "install/run_state.h"
#include "install/uninstall_paths.h"
#include "platform/file_attributes.h"
#include "platform/file_finder.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"
#include "uninstall/installed_record.h"
#include "uninstall/path_removal.h"
#include "uninstall/removal_guard.h"

namespace {

bool is_dot_entry(const FileInfo& entry)
{
    return entry.name.equals(String(".")) || entry.name.equals(String(".."));
}

// Both in short form, so that a record holding either form compares.
bool only_left(const String& directory, const String& program)
{
    FileFinder finder;
    FileInfo entry;
    bool found = finder.find_first(join_path(directory, String("*.*")), entry);
    if (!found)
        return false;
    for (; found; found = finder.find_next(entry)) {
        if (is_dot_entry(entry))
            continue;
        String child = short_path(join_path(directory, entry.name));
        bool is_directory = (entry.attributes & AttributeDirectory) != 0;
        bool allowed = is_directory ? directory_holds(child, program) && only_left(child, program)
                                    : paths_equal(child, program);
        if (!allowed)
            return false;
    }
    return true;
}

// True when the path list has a line that is the path.
bool is_listed(const String& paths, const String& path)
{
    String lines = "\r\n" + paths;
    String line = "\r\n" + path + "\r\n";
    return lines.find(line.c_str(), 0, String::IgnoreCase) >= 0;
}

// Records every file still below the directory, except the ones kept (the
// running uninstaller and the record, which a later run needs; both in
// short form).
void record_files_left(RunState& run, const String& directory, const String (&kept)[2])
{
    FileFinder finder;
    FileInfo entry;
    for (bool found = finder.find_first(join_path(directory, String("*.*")), entry); found;
         found = finder.find_next(entry)) {
        if (is_dot_entry(entry))
            continue;
        String child = join_path(directory, entry.name);
        if (entry.attributes & AttributeReparsePoint)
            continue;
        if (entry.attributes & AttributeDirectory) {
            record_files_left(run, child, kept);
            continue;
        }
        String short_child = short_path(child);
        if (paths_equal(short_child, kept[0]) || paths_equal(short_child, kept[1]))
            continue;
        if (!is_listed(run.uninstall.remaining.text, child))
            record_uninstall_path(run.uninstall.remaining, child.c_str(), UninstallFile);
    }
}

}  // namespace

bool only_program_left(const String& directory, const String& program)
{
    return only_left(short_path(directory), short_path(program));
}

void remove_install_tree(RunState& run, const UninstallRecord& record, const Vector<String>& protected_folders)
{
    const String& directory = run.settings.install_directory;
    if (!has_flag(run.product_flags, RemoveInstallDirTree))
        return;
    bool refused = is_protected_directory(directory, protected_folders);
    if (!refused && (delete_tree(directory) || only_program_left(directory, program_path())))
        return;
    run.uninstall.failure_report.append(
        String::formatted("%s %s\r\n", run.message(MessageNotRemoved), directory.c_str()));
    if (!refused) {
        const String kept[2] = {short_path(program_path()), short_path(uninstall_data_path(run))};
        record_files_left(run, directory, kept);
    }
    rewrite_uninstall_data(run, record);
}
