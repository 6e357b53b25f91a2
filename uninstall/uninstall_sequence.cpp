// The uninstall sequence: the record, the one question, the removal in its fixed order, the report.
#include "uninstall/uninstall_sequence.h"

#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "core/message_format.h"
#include "core/result.h"
#include "install/admin_log.h"
#include "install/batch_runner.h"
#include "install/installation_log.h"
#include "install/run_state.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/protected_locations.h"
#include "platform/registry.h"
#include "platform/system_locations.h"
#include "ui/background_window.h"
#include "ui/error_box.h"
#include "ui/question_box.h"
#include "ui/windows.h"
#include "uninstall/association_restore.h"
#include "uninstall/font_removal.h"
#include "uninstall/install_tree.h"
#include "uninstall/installed_record.h"
#include "uninstall/key_guard.h"
#include "uninstall/path_removal.h"
#include "uninstall/shared_counts.h"

namespace {

const char* const UninstallKeyParent = "Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char* const SavedBackgroundName = "Installer Background.BMP";

void show_background(RunState& run)
{
    if (has_flag(run.product_flags, KeepBackgroundBitmap))
        ignore(run.background_picture.load(join_path(run.uninstall.uninstall_folder, SavedBackgroundName).c_str()));
    if (!has_flag(run.product_flags, NoBackground))
        create_background_window(run);
}

void confirm(RunState& run)
{
    if (run.settings.automatic)
        return;
    if (!question_box(run, run.message(MessageConfirmUninstall), run.message(MessageConfirmUninstallCaption)))
        cancel_program(run);
}

// A batch text of the record runs once: its value goes after the run.
void run_recorded_batch(RunState& run, Registry& key, const char* name, const String& directory, uint64_t quiet)
{
    String text = key.get_string(name, "", 0);
    if (!text.is_empty())
        ignore(run_batch(run, directory, has_flag(run.product_flags, quiet), text));
    ignore(key.delete_value(name));
}

// The product's own key goes whole, then its parent when that is empty. A
// name that is one of the system's own keys is refused and kept for a
// later run: a damaged or altered record must not take those away.
void remove_product_keys(RunState& run, Registry& key)
{
    String name = key.get_string("ProductRegistry", "", 0);
    if (name.is_empty())
        return;
    if (!is_removable_product_key(name)) {
        run.uninstall.failure_report.append(
            String::formatted("%s Software\\%s\r\n", run.message(MessageNotRemoved), name.c_str()));
        return;
    }
    String parent = directory_part(name);
    for (bool per_user : {false, true}) {
        Registry registry;
        if (Registry::software_key_exists(name.c_str(), per_user))
            ignore(registry.delete_software_key(name.c_str(), per_user, 0));
        if (!parent.is_empty() && Registry::software_key_exists(parent.c_str(), per_user))
            ignore(registry.delete_software_key(parent.c_str(), per_user, Registry::OnlyIfEmpty));
    }
    ignore(key.delete_value("ProductRegistry"));
}

// Everything between the confirmation and the end, in the record's order.
void remove_installation(RunState& run, Registry& key, const UninstallRecord& record)
{
    run.shared_path = key.get_string("SharedPath", "", 0);
    run_recorded_batch(run, key, "UninstallBatch1", run.settings.install_directory, QuietUninstallBatch1);
    restore_associations(run, record.associations);
    remove_fonts(run, key);
    reset_uninstall_paths(run.uninstall.remaining);
    Vector<String> protected_folders = protected_locations();
    remove_listed_paths(run, record.paths, protected_folders);
    ignore(delete_file(join_path(run.uninstall.uninstall_folder, InstallLogName), 0));
    rewrite_uninstall_data(run, record);
    remove_program_menu(run, key.get_string("ProductStartMenu", "", 0), protected_folders);
    lower_shared_counts(run, key);
    if (!run.shared_path.is_empty() && !is_protected_directory(run.shared_path, protected_folders))
        ignore(remove_directory(run.shared_path));
    remove_product_keys(run, key);
    remove_install_tree(run, record, protected_folders);
}

// The end of a complete run: the record, the PATH line, the last batch and
// the uninstall key go.
void remove_record(RunState& run, Registry& key)
{
    const String& directory = run.settings.install_directory;
    ignore(delete_file(uninstall_data_path(run), 0));
    if (has_flag(run.product_flags, AddToPath)) {
        String failure = edit_autoexec_line(directory, run.uninstall.path_line, false);
        error_box(run, "%s", failure.c_str());
    }
    run_recorded_batch(run, key, "UninstallBatch2", drive_root(directory.c_str()), QuietUninstallBatch2);
    key.close_all();
    ignore(Registry().delete_software_subkey(UninstallKeyParent, run.settings.product_name.c_str(), false, 0));
}

void report(RunState& run, bool complete)
{
    String logged = complete ? String(run.message(MessageUninstallComplete)) + "\r\n\r\n" : run.uninstall.failure_report;
    append_to_admin_log(run, uninstallation_log_block(run, log_date(), logged));
    if (run.settings.automatic)
        return;
    if (complete) {
        information_box(run, run.message(MessageUninstallComplete), run.message(MessageUninstallCompleteCaption));
        return;
    }
    String text = format_message(run.message(MessageUninstallIncomplete), {run.uninstall.failure_report});
    warning_box(run, text.c_str(), run.message(MessageQuestionCaption));
}

}  // namespace

bool run_uninstall(RunState& run)
{
    Registry key;
    if (!open_uninstall_key(run, key))
        return false;
    read_uninstall_settings(run, key);
    show_background(run);
    UninstallRecord record;
    load_uninstall_data(run, record);
    confirm(run);
    remove_installation(run, key, record);
    bool complete = run.uninstall.failure_report.is_empty();
    if (complete)
        remove_record(run, key);
    key.close_all();
    run.exit_code = complete ? ExitSucceeded : ExitFailed;
    report(run, complete);
    return complete;
}
