// Removing the uninstaller itself after a complete uninstallation, through a batch file that outlives it.
#include "uninstall/self_removal.h"

#include "core/result.h"
#include "install/batch_text.h"
#include "install/run_state.h"
#include "platform/file.h"
#include "platform/file_attributes.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/platform_time.h"
#include "platform/process.h"
#include "platform/system_locations.h"
#include "platform/system_paths.h"
#include "uninstall/self_removal_batch.h"

namespace {

constexpr int32_t NameAttempts = 100;

// The batch names itself in its last line, so the name is chosen first and
// the file made exclusively: a file someone prepared under that name is
// never opened, let alone replaced. The path, or empty.
String write_batch(const RunState& run)
{
    const String& directory = run.settings.install_directory;
    String folder = run.uninstall.uninstall_subdir.is_empty() ? String() : run.uninstall.uninstall_folder;
    for (int32_t attempt = 0; attempt < NameAttempts; ++attempt) {
        unsigned number = (unsigned)((tick_count() + attempt * 7919) & 0xFFFFF);
        String path = join_path(temp_directory(), String::formatted("QPR%05X.BAT", number));
        File file;
        int32_t opened = file.open(path, File::CreateNew);
        if (opened == OpenFileExists)
            continue;
        if (opened != OpenSucceeded)
            return String();
        bool written = file.write_string(self_removal_batch(program_path(), folder, directory, path));
        if (file.finish() && written)
            return path;
        ignore(delete_file(path, 0));
        return String();
    }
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
