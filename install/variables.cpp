// The script's 27 %Name% variables and their expansion with this machine's values.
#include "install/variables.h"

#include "install/run_state.h"
#include "platform/shell_folders.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"

#include <utility>

// Fills the table in substitution order. The installation and shared
// directories are read as they stand now; the folders are looked up afresh.
void current_variable_bindings(const RunState& run, VariableBinding (&table)[VariableCount])
{
    int32_t next = 0;
    auto bind = [&](const char* token, String value) {
        table[next].token = token;
        table[next].value = std::move(value);
        ++next;
    };
    const String& install = run.settings.install_directory;
    bind("%BootDrive%", String(boot_drive()) + ':');
    bind("%InstallDir%", install);
    bind("%InstallDrive%", drive_of_path(install, true));
    bind("%ProgramsDir%", program_files_dir());
    bind("%SharedDir%", run.shared_path);
    bind("%SystemDir%", system_directory());
    bind("%InstallerDir%", program_directory());
    bind("%InstallerDrive%", drive_of_path(program_path(), false));
    bind("%InstallerFilename%", program_name());
    bind("%InstallerFilepath%", program_path());
    bind("%DeviceDir%", device_dir());
    bind("%MediaDir%", media_dir());
    bind("%FavoritesDir%", favorites_dir(false));
    bind("%FavoritesAllDir%", favorites_dir(true));
    bind("%FontDir%", fonts_dir());
    bind("%DesktopDir%", desktop_dir(false));
    bind("%DesktopAllDir%", desktop_dir(true));
    bind("%DocumentDir%", documents_dir(false));
    bind("%DocumentAllDir%", documents_dir(true));
    bind("%StartMenuDir%", start_menu_dir(false));
    bind("%StartMenuAllDir%", start_menu_dir(true));
    bind("%SMProgramsDir%", programs_dir(false));
    bind("%SMProgramsAllDir%", programs_dir(true));
    bind("%StartupDir%", startup_dir(false));
    bind("%StartupAllDir%", startup_dir(true));
    bind("%Temp%", String(temp_directory()));
    bind("%WinDir%", windows_directory());
}

void expand_variables(const RunState& run, String& text)
{
    VariableBinding table[VariableCount];
    current_variable_bindings(run, table);
    expand_variable_bindings(text, table, VariableCount);
}
