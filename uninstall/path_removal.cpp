// Removing what the path list names: files, registry keys, the emptied directories, and the program-menu folder.
#include "uninstall/path_removal.h"

#include "archive/message_numbers.h"
#include "core/result.h"
#include "install/run_state.h"
#include "platform/file_functions.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/protected_locations.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "uninstall/key_guard.h"
#include "uninstall/removal_guard.h"

namespace {

// The program-menu walk removes the folder and at most its parent.
constexpr int32_t ProgramMenuLevels = 2;

int longest_first(const String* a, const String* b)
{
    return b->length() - a->length();
}

void remove_file(RunState& run, const String& path)
{
    if (!file_exists(path.c_str()) || delete_file(path, 0))
        return;
    run.uninstall.failure_report.append(
        String::formatted("%s %s\r\n", run.message(MessageNotRemoved), path.c_str()));
    record_uninstall_path(run.uninstall.remaining, path.c_str(), UninstallFile);
}

// A key below HKEY_CLASSES_ROOT goes whole, unless it is one the whole
// system's classes hang from: a damaged or altered record must not take
// those away.
void remove_class_key(RunState& run, const String& key)
{
    if (is_removable_class_key(key)) {
        ignore(Registry().delete_key_path(RegistryClassesRoot, key.c_str(), 0));
        return;
    }
    run.uninstall.failure_report.append(
        String::formatted("%s HKEY_CLASSES_ROOT\\%s\r\n", run.message(MessageNotRemoved), key.c_str()));
    record_uninstall_path(run.uninstall.remaining, key.c_str(), UninstallRegistryKey);
}

// Removes the directory when empty, then each parent that became empty.
void remove_emptied(RunState& run, String directory, const Vector<String>& protected_folders)
{
    const String& install_directory = run.settings.install_directory;
    while (!paths_equal(directory, install_directory) && !is_protected_directory(directory, protected_folders) &&
           remove_directory(directory)) {
        directory.remove_trailing('\\');
        directory = directory_part(directory);
    }
}

}  // namespace

bool is_protected_directory(const String& directory, const Vector<String>& protected_folders)
{
    return is_guarded(path_forms(directory), protected_folders);
}

void remove_listed_paths(RunState& run, String paths, const Vector<String>& protected_folders)
{
    Vector<String> directories;
    while (!paths.is_empty()) {
        String line = paths.take_line();
        if (line.is_empty())
            continue;
        if (line.starts_with('~'))
            directories.append(line.substring(1));
        else if (line.starts_with('!'))
            remove_class_key(run, line.substring(1));
        else
            remove_file(run, line);
    }
    directories.sort(longest_first);
    for (int32_t i = 0; i < directories.count(); ++i)
        remove_emptied(run, *directories.get(i), protected_folders);
}

void remove_program_menu(RunState& run, const String& menu_folder, const Vector<String>& protected_folders)
{
    if (menu_folder.is_blank())
        return;
    String folder = join_path(programs_dir(run.uninstall.shortcut_mode == 1), menu_folder);
    for (int32_t level = 0; level < ProgramMenuLevels; ++level) {
        if (is_protected_directory(folder, protected_folders) || !remove_directory(folder))
            return;
        folder.remove_trailing('\\');
        folder = directory_part(folder);
    }
}
