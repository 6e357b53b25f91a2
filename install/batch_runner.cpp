// Running the script's batch texts with the installation's folders in the environment.
#include "install/batch_runner.h"

#include "core/message_format.h"
#include "core/result.h"
#include "install/batch_text.h"
#include "install/path_line.h"
#include "install/run_state.h"
#include "install/variable_expansion.h"
#include "install/variables.h"
#include "platform/file.h"
#include "platform/file_functions.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/shell_folders.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"
#include "platform/unique_file.h"
#include "ui/windows.h"

#include <string.h>

const char* const BatchFileName = "QPKUBAT.BAT";

namespace {

// The variables a batch receives after InstallDir and InstallDrive, in
// this order; Temp and WinDir are not among them.
const char* const BatchVariables[] = {
    "SharedDir", "InstallerFilepath", "InstallerDir", "InstallerFilename", "InstallerDrive", "SystemDir",
    "DeviceDir", "MediaDir", "FavoritesDir", "FavoritesAllDir", "FontDir", "DesktopDir", "DesktopAllDir",
    "DocumentDir", "DocumentAllDir", "ProgramsDir", "StartMenuDir", "StartMenuAllDir", "SMProgramsDir",
    "SMProgramsAllDir", "StartupDir", "StartupAllDir", "BootDrive",
};
constexpr int32_t BatchVariableCount = sizeof BatchVariables / sizeof BatchVariables[0];

bool names_a_drive(const char* name)
{
    size_t n = strlen(name);
    return n >= 5 && strcmp(name + n - 5, "Drive") == 0;
}

// The value a SET line gives the variable. Every drive there carries its
// colon, InstallerDrive too, whose variable in a script is the bare letter.
String value_of(const VariableBinding (&table)[VariableCount], const char* name)
{
    String token = String("%") + name + "%";
    for (const VariableBinding& binding : table) {
        if (!token.equals(binding.token))
            continue;
        String value = binding.value;
        if (names_a_drive(name) && !value.is_empty() && !value.ends_with(':'))
            value.append(':');
        return value;
    }
    return String();
}

// The SET lines' settings; returns how many were filled.
int32_t batch_settings(const RunState& run, const String& directory, BatchSetting (&settings)[BatchVariableCount + 2])
{
    VariableBinding table[VariableCount];
    current_variable_bindings(run, table);
    int32_t n = 0;
    if (!directory.is_empty()) {
        settings[n++] = {"InstallDir", directory};
        settings[n++] = {"InstallDrive", drive_of_path(directory, true)};
    }
    for (const char* name : BatchVariables)
        settings[n++] = {name, value_of(table, name)};
    return n;
}

// A drive as short as "C:\\", or the root of a network share.
bool is_root_directory(const String& directory)
{
    return (directory.length() <= 3 && drive_letter(directory.c_str()) != 0) || is_root_path(directory);
}

// A batch in a root, which anyone may write on some systems, is written to
// a new file of a name of its own in the temporary directory.
String write_unique_batch(const String& content)
{
    File file;
    String path = create_unique_file(temp_directory(), "QPK", ".BAT", file);
    if (path.is_empty())
        return path;
    bool written = file.write_string(content);
    if (file.finish() && written)
        return path;
    ignore(delete_file(path, 0));
    return String();
}

// The paragraph for a PATH line that the user has to add or remove by hand.
String unable_to_modify(const String& name, const String& directory, bool add)
{
    return format_message("Unable to modify %s.  You will need to manually %s %s %s the PATH environment "
                          "variable.\r\n\r\n",
                          {name, add ? "add" : "remove", directory, add ? "to" : "from"});
}

}  // namespace

bool run_batch(RunState& run, const String& directory, bool quiet, const String& text)
{
    if (is_blank_batch(text))
        return true;
    BatchSetting settings[BatchVariableCount + 2] = {};
    int32_t count = batch_settings(run, directory, settings);
    // The interpreter that runs the file decides both its quoting and how
    // the SET lines escape their values.
    const String& interpreter = command_interpreter();
    String content =
        batch_content(settings, count, text, run.settings.automatic || quiet, is_cmd_interpreter(interpreter));
    String path;
    if (is_root_directory(directory)) {
        path = write_unique_batch(content);
    } else {
        path = join_path(directory, BatchFileName);
        if (!write_file(path.c_str(), content))
            path.clear();
    }
    if (path.is_empty())
        return false;
    uint32_t options = ProcessWait | ProcessPumpMessages | (quiet ? ProcessHidden : 0);
    ignore(run_process(interpreter_command_line(interpreter, path).c_str(), options, directory.c_str(),
                       pump_messages));
    ignore(delete_file(path, 0));
    return true;
}

String edit_autoexec_path(const RunState& run, bool add)
{
    const String& directory = run.settings.install_directory;
    return edit_autoexec_line(directory, path_line(short_path(directory)), add);
}

String edit_autoexec_line(const String& directory, const String& line, bool add)
{
    String name = String(boot_drive()) + ":\\autoexec.bat";
    File file;
    if (file.open(name, add ? File::OpenOrCreate : File::OpenExisting) != OpenSucceeded)
        return unable_to_modify(name, directory, add);
    // A file whose content is unknown cannot be edited: written back, it
    // would hold the PATH line alone.
    String content;
    if (!file.read_all(content))
        return unable_to_modify(name, directory, add);
    bool changed = add ? add_path_line(content, line) : remove_path_line(content, line);
    if (changed)
        ignore(file.replace_contents(content));
    return String();
}
