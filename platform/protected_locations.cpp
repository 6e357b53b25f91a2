// The folders of the system and of its users that no removal may take away, and the names a folder is known by.
#include "platform/protected_locations.h"

#include "core/list.h"
#include "core/result.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"

namespace {

const char* const ShellFolderKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
};
const char* const ProfileListKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
const char* const ProfileEnvironment[] = {"%USERPROFILE%", "%ALLUSERSPROFILE%", "%PUBLIC%"};

// The program folders of both kinds of program on 64-bit Windows: each
// process reads its own kind's folder as ProgramFilesDir, so a 32-bit
// engine would otherwise protect only "Program Files (x86)" and a 64-bit
// one only "Program Files".
const char* const CurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
const char* const ProgramFolderSettings[] = {"ProgramFilesDir", "ProgramFilesDir (x86)", "ProgramW6432Dir",
                                             "CommonFilesDir",  "CommonFilesDir (x86)",  "CommonW6432Dir"};
const char* const ProgramFolderEnvironment[] = {"%ProgramFiles%",       "%ProgramFiles(x86)%",
                                                "%ProgramW6432%",       "%CommonProgramFiles%",
                                                "%CommonProgramFiles(x86)%", "%CommonProgramW6432%"};
// The system folder of the other kind of program, and the name by which a
// 32-bit program reaches the 64-bit one.
const char* const OtherSystemFolders[] = {"SysWOW64", "Sysnative"};

// The shell's keys name most folders twice or more; each folder's short
// name is asked for once, since asking walks the folder's path.
void add_forms(Vector<String>& locations, const String& path)
{
    for (int32_t i = 0; i < locations.count(); ++i)
        if (locations.get(i)->compare(path, false) == 0)
            return;
    Vector<String> forms = path_forms(path);
    for (int32_t i = 0; i < forms.count(); ++i)
        locations.append(*forms.get(i));
}

// A value read as a folder: environment references expanded, and nothing
// when the text is blank or names a variable the environment lacks.
void add_folder_text(Vector<String>& locations, String text)
{
    text.recompute_length();
    if (!expand_environment(text) || text.is_blank() || text.find_char('%') >= 0)
        return;
    add_forms(locations, text);
}

// Every value of the key that is a text.
void add_folder_values(Vector<String>& locations, RegistryKey root, const char* key_path)
{
    Registry key;
    if (key.open(root, key_path, Registry::Access::Read, 0) == Registry::Opening::Failed)
        return;
    List<String> names;
    ignore(key.value_names(&names));
    Cursor cursor;
    for (String* name = names.first(cursor); name; name = names.next(cursor))
        add_folder_text(locations, key.get_string(name->c_str(), "", 0));
}

// The profiles directory and every profile's folder.
void add_profiles(Vector<String>& locations)
{
    add_folder_values(locations, RegistryLocalMachine, ProfileListKey);
    Registry key;
    if (key.open(RegistryLocalMachine, ProfileListKey, Registry::Access::Read, 0) == Registry::Opening::Failed)
        return;
    List<String> profiles;
    ignore(key.subkey_names(&profiles));
    Cursor cursor;
    for (String* profile = profiles.first(cursor); profile; profile = profiles.next(cursor)) {
        if (key.open_subkey(profile->c_str(), Registry::Access::Read, 0) == Registry::Opening::Failed)
            continue;
        add_folder_text(locations, key.get_string("ProfileImagePath", "", 0));
        key.close();
    }
    for (const char* variable : ProfileEnvironment)
        add_folder_text(locations, variable);
}

// Both kinds' program folders, by their settings and their environment names.
void add_program_folders(Vector<String>& locations)
{
    Registry key;
    if (key.open(RegistryLocalMachine, CurrentVersionKey, Registry::Access::Read, 0) != Registry::Opening::Failed) {
        for (const char* name : ProgramFolderSettings)
            add_folder_text(locations, key.get_string(name, "", 0));
        key.close();
    }
    for (const char* variable : ProgramFolderEnvironment)
        add_folder_text(locations, variable);
    for (const char* folder : OtherSystemFolders)
        add_forms(locations, join_path(windows_directory(), String(folder)));
}

}  // namespace

Vector<String> path_forms(const String& path)
{
    Vector<String> forms;
    forms.append(path);
    String short_form = short_path(path);
    if (!short_form.is_empty() && short_form.compare(path, false) != 0)
        forms.append(short_form);
    return forms;
}

Vector<String> protected_locations()
{
    Vector<String> locations;
    const String system_folders[] = {windows_directory(), system_directory(), String(temp_directory()),
                                     program_files_dir(), common_files_dir(), fonts_dir()};
    for (const String& folder : system_folders)
        if (!folder.is_empty())
            add_forms(locations, folder);
    add_program_folders(locations);
    for (const char* key_path : ShellFolderKeys) {
        add_folder_values(locations, RegistryCurrentUser, key_path);
        add_folder_values(locations, RegistryLocalMachine, key_path);
    }
    add_profiles(locations);
    return locations;
}
