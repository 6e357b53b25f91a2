// The installation sequence: the questions, the directory, the phases in their order, the end.
#include "install/installation_sequence.h"

#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "core/result.h"
#include "install/batch_runner.h"
#include "install/data_loading.h"
#include "install/file_deletion.h"
#include "install/file_placement.h"
#include "install/installation_directory.h"
#include "install/installation_log.h"
#include "install/installation_questions.h"
#include "install/registry_marks.h"
#include "install/run_state.h"
#include "install/shortcuts.h"
#include "install/uninstall_registration.h"
#include "platform/file_system.h"
#include "platform/font_resources.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/restart.h"
#include "ui/progress_window.h"
#include "ui/question_box.h"
#include "ui/windows.h"
#include "install/uninstall_key.h"

namespace {

// The name the background picture is saved under for the uninstaller.
const char* const SavedBackgroundName = "Installer Background.BMP";

uint32_t pause_time(const RunState& run)
{
    return run.archive.parts.script.progress_pause;
}

bool uninstallable(const RunState& run)
{
    return has_flag(run.product_flags, Uninstallable);
}

// The script's batch text, run in the installation directory.
void run_install_batch(RunState& run, const String& text, uint64_t quiet_flag)
{
    ignore(run_batch(run, run.settings.install_directory, has_flag(run.product_flags, quiet_flag), text));
}

// Reads the data and puts the files in place (the sequence's steps up to
// the placement and the fonts).
void place_the_files(RunState& run)
{
    const InstallScript& script = run.archive.parts.script;
    run_install_batch(run, script.install_batch1, QuietInstallBatch1);
    create_progress_window(run, !has_flag(run.product_flags, NoCancel));
    ignore(show_status(run, MessagePreparingStatus));
    load_file_data(run);
    if (!script.uninstall_subdir.is_empty())
        ignore(create_run_folder(run, run.install.uninstall_folder));
    delete_files(run);
    reset_uninstall_paths(run.install.uninstall_paths);
    place_files(run);
    if (run.install.fonts_changed)
        announce_font_change();
    ignore(set_progress(run, 87));
}

void add_uninstaller_desktop_shortcut(RunState& run)
{
    if (!uninstallable(run) || !has_flag(run.product_flags, UninstallerOnDesktop))
        return;
    ShortcutEntry* s = run.install.shortcuts.push_back();
    s->desktop = true;
    s->target = uninstaller_path(run);
    s->name = run.message(MessageUninstallShortcutName);
    s->arguments = uninstall_argument(run.settings.product_name);
}

void save_background_picture(RunState& run)
{
    if (!has_flag(run.product_flags, KeepBackgroundBitmap) || run.background_picture.is_empty())
        return;
    String path = join_path(run.install.uninstall_folder, SavedBackgroundName);
    ignore(run.background_picture.save(path.c_str()));
    record_uninstall_path(run.install.uninstall_paths, path.c_str(), UninstallFile);
}

// The shortcuts, the registry and the uninstall information, up to the
// last status of the progress window.
void record_the_installation(RunState& run)
{
    uint32_t pause = pause_time(run);
    if (uninstallable(run)) {
        run.install.shared_files_record = count_shared_files(run);
        pause_progress(run, pause);
        show_stage(run, MessageShortcutsStatus, 90);
    }
    add_uninstaller_desktop_shortcut(run);
    create_shortcuts(run);
    ignore(set_progress(run, 95));
    pause_progress(run, pause);
    save_background_picture(run);
    create_product_keys(run);
    associate_files(run);
    if (has_flag(run.product_flags, AddToPath))
        run.install.failure_report.append(edit_autoexec_path(run, true));
    if (uninstallable(run))
        register_uninstaller(run);
    pause_progress(run, pause);
    show_stage(run, MessageFinishingStatus, 100);
    if (uninstallable(run))
        write_uninstall_data(run);
    run_install_batch(run, run.archive.parts.script.install_batch2, QuietInstallBatch2);
    refresh_desktop(run);
    pause_progress(run, pause);
    destroy_progress_window(run);
}

// How the run ended, for /x: failures first; a restart needed but not
// made still counts as success, with its own code.
ExitCode installation_exit_code(const RunState& run, bool restart_started)
{
    if (!run.install.failure_report.is_empty())
        return ExitFailed;
    if (restart_started)
        return ExitRestartStarted;
    return has_flag(run.product_flags, RestartNeeded) ? ExitRestartNeeded : ExitSucceeded;
}

bool restart_wanted(RunState& run)
{
    if (!has_flag(run.product_flags, RestartNeeded))
        return false;
    if (run.settings.automatic)
        return true;
    return question_box(run, run.message(MessageRestartQuestion), run.message(MessageQuestionCaption));
}

// Folders that stayed empty (nothing was placed in them) are not left behind.
void remove_empty_folders(RunState& run)
{
    ignore(remove_directory(run.shared_path));
    ignore(remove_directory(run.install.uninstall_folder));
    ignore(remove_directory(run.settings.install_directory));
}

}  // namespace

void run_installation(RunState& run, const String& run_afterwards)
{
    ask_before_installing(run);
    choose_installation_directory(run);
    run.install.uninstall_folder = join_path(run.settings.install_directory, run.archive.parts.script.uninstall_subdir);
    place_the_files(run);
    record_the_installation(run);
    finish_installation(run, run.install.reinstall, run.install.failure_report);
    bool restart = restart_wanted(run);
    run_install_batch(run, run.archive.parts.script.install_batch3, QuietInstallBatch3);
    remove_empty_folders(run);
    bool restart_started = restart && restart_computer(RestartReboot, false);
    if (!restart && run.install.failure_report.is_empty() && !run_afterwards.is_empty())
        ignore(run_process(run_afterwards.c_str(), 0, nullptr));
    run.exit_code = installation_exit_code(run, restart_started);
    exit_program(run);
}
