// Removing the uninstaller itself after a complete uninstallation, through a batch file that outlives it.
#include "uninstall/self_removal.h"

#include "core/result.h"
#include "install/batch_text.h"
#include "install/run_state.h"
#include "platform/file.h"
#include "platform/file_attributes.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"
#include "platform/unique_file.h"
#include "uninstall/self_removal_batch.h"

namespace {

// The batch names itself in its last line, so its name is chosen, and the
// file made, before its text is written. The path, or empty.
String write_batch(const RunState& run)
{
    const String& directory = run.settings.install_directory;
    String folder = run.uninstall.uninstall_subdir.is_empty() ? String() : run.uninstall.uninstall_folder;
    File file;
    String path = create_unique_file(temp_directory(), "QPR", ".BAT", file);
    if (path.is_empty())
        return path;
    bool written = file.write_string(self_removal_batch(program_path(), folder, directory, path));
    if (file.finish() && written)
        return path;
    ignore(delete_file(path, 0));
    return String();
}

}  // namespace

SelfRemoval remove_self(const RunState& run)
{
    ignore(clear_attributes(program_path(), AttributeReadOnly));
    String batch = write_batch(run);
    if (batch.is_empty())
        return SelfRemoval::NotWritten;
    String line = interpreter_command_line(command_interpreter(), batch);
    if (run_process(line.c_str(), ProcessMinimized, temp_directory()) == ProcessNotStarted) {
        ignore(delete_file(batch, 0));
        return SelfRemoval::NotStarted;
    }
    return SelfRemoval::Started;
}
