// The end of an installation: the completion box or the question about the log, and the block appended to "Install.LOG".
#include "install/installation_log.h"

#include "archive/layout.h"
#include "archive/message_numbers.h"
#include "archive/payload_header.h"
#include "archive/product_flags.h"
#include "core/message_format.h"
#include "core/result.h"
#include "install/admin_log.h"
#include "install/run_state.h"
#include "platform/file_functions.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/shell_open.h"
#include "platform/system_locations.h"
#include "ui/question_box.h"

// Ends an installation by telling the user how it went and recording it in one block of text. An
// empty report means success; finish_installation then shows the completion box, and otherwise it
// asks whether to open the log. installation_log_block builds the text, which goes to the admin
// log in both cases, but to the log below the installation directory only after a failure or with
// AlwaysWriteLog.
const char* const InstallLogName = "Install.LOG";

namespace {

String log_path(const RunState& run)
{
    return join_path(run.settings.install_directory,
                     join_path(run.archive.parts.script.uninstall_subdir, InstallLogName));
}

void open_log(const String& path)
{
    if (shell_open(path))
        return;
    // Fallback for when the shell cannot open the log; a failure here is ignored because the log
    // is already written.
    ignore(run_process(log_editor_command(windows_directory(), path).c_str(), 0, nullptr));
}

}  // namespace

String log_editor_command(const String& windows_directory, const String& log_path)
{
    String editor = join_path(windows_directory, String("notepad.exe"));
    // Unquoted, a blank in the Windows directory would split the program's path;
    // "C:\Windows\notepad.exe" has none and stays as it is.
    if (editor.find_first_of(" \t", 0) >= 0)
        editor.quote();
    return editor + " " + log_path;
}

String installation_log_block(const RunState& run, bool reinstall, const String& date, const String& report)
{
    const InstallScript& script = run.archive.parts.script;
    String block;
    block.append(format_message("\r\nInstallation log for: %s\r\n", {run.settings.product_name}));
    block.append(format_message("Install date: %s\r\n", {date}));
    if (has_flag(run.product_flags, Uninstallable))
        block.append(format_message("Install type: %s\r\n", {reinstall ? "Reinstall" : "New"}));
    block.append(format_message("Install location: %s\r\n", {run.settings.install_directory}));
    block.append(String::formatted("Installer version: %.1f\r\n", format_version_number(EngineFormatVersion)));
    if (!script.display_version.is_blank())
        block.append(format_message("Product version: %s\r\n", {script.display_version}));
    block.append("\r\n");
    if (!run.install.activity_log.is_blank()) {
        block.append(run.install.activity_log);
        block.append("\r\n");
    }
    block.append(report);
    return block;
}

void finish_installation(RunState& run, bool reinstall, String report)
{
    String path = log_path(run);
    // Taken before the success branch appends the completion text to report, which would make a
    // success look like a failure below.
    bool failed = !report.is_empty();
    bool open_asked = false;
    if (failed) {
        if (!run.settings.automatic) {
            String text = format_message(run.message(MessageShowLogQuestion), {path});
            open_asked = question_box(run, text.c_str(), run.message(MessageShowLogCaption), BoxIcon::Information);
        }
    } else {
        const char* done = run.message(MessageCompletionText);
        if (!run.settings.automatic && !has_flag(run.product_flags, NoCompletionMessage))
            information_box(run, done, run.message(MessageCompletionCaption));
        // The completion text stands in for the failure report in the block, even when the box was
        // not shown.
        report.append(done);
        report.append("\r\n\r\n");
    }
    String block = installation_log_block(run, reinstall, log_date(), report);
    append_to_admin_log(run, block);
    if (!failed && !has_flag(run.product_flags, AlwaysWriteLog))
        return;
    // The append comes first so that the log is written even when nobody asked to open it;
    // automatic mode leaves open_asked false.
    if (append_to_file(path.c_str(), block.c_str(), 0) && open_asked)
        open_log(path);
}
