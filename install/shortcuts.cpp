// The shortcut list made into links, recorded for the uninstaller unless permanent.
#include "install/shortcuts.h"

#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "core/message_format.h"
#include "install/run_state.h"
#include "install/uninstall_key.h"
#include "install/uninstall_registration.h"
#include "install/variables.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/shell_folders.h"
#include "platform/shell_link.h"
#include "platform/shell_notification.h"
#include "platform/system_error.h"
#include "ui/error_box.h"

namespace {

bool for_all_users(const RunState& run)
{
    return run.archive.parts.script.shortcut_mode == 1;
}

// Records a link that was made, unless it is to stay; a link that could not
// be made gets its paragraph with the system's reason.
void account_for_link(RunState& run, bool made, bool permanent, const String& link_path)
{
    if (!made)
        append_system_error(run, run.install.failure_report, link_path.c_str());
    else if (!permanent)
        record_uninstall_path(run.install.uninstall_paths, link_path.c_str(), UninstallFile);
}

// The script's DesktopFolder on the desktop, made and recorded once per run;
// later entries reuse it without trying again.
const String& desktop_folder(RunState& run)
{
    String& folder = run.install.desktop_folder;
    if (!folder.is_empty())
        return folder;
    folder = join_path(desktop_dir(for_all_users(run)), run.archive.parts.script.desktop_folder);
    if (!create_directories(folder)) {
        String reason = system_error_text();
        run.install.failure_report.append(format_message("Failed to create directory %s: %s\r\n", {folder, reason}));
    }
    record_uninstall_path(run.install.uninstall_paths, folder.c_str(), UninstallDirectory);
    return folder;
}

bool create_desktop_link(RunState& run, const ShortcutEntry& s, const String& arguments, String& link_path)
{
    const String& directory = run.settings.install_directory;
    if (run.archive.parts.script.desktop_folder.is_empty())
        return create_desktop_shortcut(s.name, s.target, arguments, directory, link_path, s.icon, for_all_users(run));
    link_path = join_path(desktop_folder(run), s.name);
    return create_shortcut(link_path, s.target, arguments, directory, s.icon);
}

void create_entry_links(RunState& run, const ShortcutEntry& s)
{
    String arguments = s.arguments;
    expand_variables(run, arguments);
    const String& directory = run.settings.install_directory;
    bool all_users = for_all_users(run);
    String link_path;
    if (s.desktop) {
        run.install.desktop_shortcuts_made = true;
        account_for_link(run, create_desktop_link(run, s, arguments, link_path), s.permanent, link_path);
    }
    if (s.program_group) {
        String name = join_path(run.archive.parts.script.product_start_menu, s.name);
        bool made = create_program_shortcut(name, s.target, arguments, directory, link_path, s.icon, all_users);
        account_for_link(run, made, s.permanent, link_path);
    }
    if (s.startup) {
        link_path = join_path(startup_dir(all_users), s.name);
        account_for_link(run, create_shortcut(link_path, s.target, arguments, directory, s.icon), s.permanent,
                         link_path);
    }
}

void create_uninstaller_links(RunState& run)
{
    String uninstaller = uninstaller_path(run);
    String arguments = uninstall_argument(run.settings.product_name);
    String name = run.message(MessageUninstallShortcutName);
    String link_path;
    if (has_flag(run.product_flags, UninstallerInProgramGroup)) {
        bool made = create_program_shortcut(join_path(run.archive.parts.script.product_start_menu, name), uninstaller,
                                            arguments, String(), link_path, String(), for_all_users(run));
        account_for_link(run, made, false, link_path);
    }
    link_path = join_path(run.install.uninstall_folder, name);
    account_for_link(run, create_shortcut(link_path, uninstaller, arguments, String(), String()), false, link_path);
}

}  // namespace

bool create_desktop_shortcut(const String& name, const String& target, const String& arguments,
                             const String& working_directory, String& link_path, const String& icon, bool all_users)
{
    link_path = join_path(desktop_dir(all_users), name);
    return create_shortcut(link_path, target, arguments, working_directory, icon);
}

bool create_program_shortcut(const String& name, const String& target, const String& arguments,
                             const String& working_directory, String& link_path, const String& icon, bool all_users)
{
    link_path = join_path(programs_dir(all_users), name);
    return create_shortcut(link_path, target, arguments, working_directory, icon);
}

void create_shortcuts(RunState& run)
{
    Vector<ShortcutEntry>& shortcuts = run.install.shortcuts;
    for (int32_t i = 0; i < shortcuts.count(); ++i)
        create_entry_links(run, *shortcuts.get(i));
    if (has_flag(run.product_flags, Uninstallable))
        create_uninstaller_links(run);
}

void refresh_desktop(RunState& run)
{
    if (run.install.desktop_shortcuts_made)
        refresh_folder(desktop_dir(for_all_users(run)));
}
