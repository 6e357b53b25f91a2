// Choosing the installation directory: the default, the dialog with its checks, and the checks without it.
#include "install/installation_directory.h"

#include "archive/message_numbers.h"
#include "archive/product_flags.h"
#include "core/message_format.h"
#include "core/number_format.h"
#include "core/result.h"
#include "install/run_state.h"
#include "platform/drive.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/shell_folders.h"
#include "platform/system_error.h"
#include "ui/directory_dialog.h"
#include "ui/error_box.h"
#include "ui/question_box.h"
#include "ui/windows.h"

namespace {

// What the packaged files take on the drive: each file's size rounded up
// to whole clusters (no rounding when the cluster size is unknown).
int64_t required_space(const RunState& run, int64_t cluster)
{
    int64_t total = 0;
    const Vector<int32_t>& sizes = run.archive.parts.header.file_sizes;
    for (int32_t i = 0; i < sizes.count(); ++i) {
        int64_t size = *sizes.get(i);
        if (cluster > 0)
            size = (size + cluster - 1) / cluster * cluster;
        total += size;
    }
    return total;
}

bool enough_space_or_accepted(RunState& run, const String& entry)
{
    int64_t required = required_space(run, cluster_size(entry.c_str()));
    int64_t free = free_space(entry.c_str());
    if (required < free)
        return true;
    String text = format_message(run.message(MessageLowDiskSpace),
                                 {format_size(required), MessageArgument::character(drive_letter(entry.c_str())),
                                  format_size(free)});
    return question_box(run, text.c_str(), run.message(MessageQuestionCaption), BoxIcon::Stop);
}

bool confirmed(RunState& run, const String& entry, bool exists)
{
    if (!has_flag(run.product_flags, ConfirmInstallDir))
        return true;
    int32_t number = exists ? MessageConfirmExistingDirectory : MessageConfirmNewDirectory;
    String text = format_message(run.message(number), {entry});
    return question_box(run, text.c_str(), run.message(MessageDirectoryCaption));
}

bool created(RunState& run, const String& entry)
{
    if (create_run_folder(run, entry))
        return true;
    String reason = system_error_text();
    reason.trim_right();
    String text = run.message(MessageDirectoryNotCreated);
    text.append("\r\n");
    text.append(entry);
    text.append("\r\n\r\n");
    text.append(reason);
    error_box(run, "%s", text.c_str());
    return false;
}

void show_invalid_directory(RunState& run, const String& entry)
{
    error_box(run, "%s\r\n%s", run.message(MessageInvalidDirectory), entry.c_str());
}

// A name the system keeps as written: not empty (which a doubled
// separator makes), and not ending in a dot or a blank, which the system
// drops, so that ".", ".." and "Program Files." would name another place
// than the text does.
bool is_plain_name(const String& name)
{
    return !name.is_empty() && name.last_char() != '.' && name.last_char() != ' ';
}

// True when every name after the root of the trimmed entry is plain; one
// trailing separator is allowed. The root is "X:\\", or the two backslashes
// of a network name, whose server and share then count as names.
bool has_plain_names(const String& entry)
{
    String directory = entry;
    directory.trim();
    int32_t start = drive_letter(directory.c_str()) != 0 ? 3 : 2;
    String rest = directory.substring(start);
    if (rest.is_empty())
        return true;
    if (rest.ends_with('\\'))
        rest.remove_last(1);
    int32_t from = 0;
    for (;;) {
        int32_t end = rest.find_char('\\', from);
        if (!is_plain_name(rest.substring(from, end < 0 ? String::All : end - from)))
            return false;
        if (end < 0)
            return true;
        from = end + 1;
    }
}

// The checks of one trimmed entry, in order; the first that fails shows its
// box. All but the first see the entry in the form it is used and recorded.
bool entry_accepted(RunState& run, const String& trimmed)
{
    if (!is_acceptable_directory(trimmed)) {
        show_invalid_directory(run, trimmed);
        return false;
    }
    String entry = normalized_directory(trimmed);
    char letter = drive_letter(entry.c_str());
    if (drive_type(entry.c_str()) == DriveNoRootDir) {
        String text = format_message(run.message(MessageMissingDrive), {MessageArgument::character(letter)});
        error_box(run, "%s", text.c_str());
        return false;
    }
    if (is_root_path(entry)) {
        error_box(run, "%s", run.message(MessageDriveRootDirectory));
        return false;
    }
    String program_files = program_files_dir();
    if (paths_equal(entry, program_files)) {
        String text = format_message(run.message(MessageProgramFilesDirectory), {program_files});
        error_box(run, "%s", text.c_str());
        return false;
    }
    bool exists = directory_exists(entry);
    return enough_space_or_accepted(run, entry) && confirmed(run, entry, exists) && (exists || created(run, entry));
}

void ask_for_the_directory(RunState& run)
{
    for (;;) {
        if (!choose_directory(run))
            cancel_program(run);
        String entry = run.settings.install_directory;
        entry.trim();
        if (entry.is_empty())
            continue;
        run.settings.install_directory = entry;
        if (entry_accepted(run, entry))
            return;
    }
}

}  // namespace

String normalized_directory(const String& entry)
{
    String directory = entry;
    directory.trim();
    bool root = directory.length() == 3 && directory.char_at(1) == ':' && directory.char_at(2) == '\\';
    if (!root && directory.length() > 1 && directory.ends_with('\\'))
        directory.remove_last(1);
    return directory;
}

bool is_acceptable_directory(const String& entry)
{
    if (!is_valid_path(entry, PathNoWildcards) || !is_absolute_path(entry.c_str()) || !has_plain_names(entry))
        return false;
    String directory = normalized_directory(entry);
    return drive_letter(directory.c_str()) != 0 || network_root_length(directory.c_str()) > 0;
}

bool is_acceptable_unasked_directory(const String& entry)
{
    return is_acceptable_directory(entry) && !is_root_path(normalized_directory(entry));
}

void choose_installation_directory(RunState& run)
{
    String& directory = run.settings.install_directory;
    if (!run.install.reinstall) {
        if (directory.is_empty())
            directory = run.archive.parts.script.default_install_dir;
        if (run.settings.automatic || !has_flag(run.product_flags, AskInstallDir)) {
            // Without the dialog the entry still has to name a place of its
            // own: a relative one would put the files wherever the program
            // was started and be recorded that way, and a root would become
            // the product's directory, to be emptied by its uninstallation.
            if (!is_acceptable_unasked_directory(directory)) {
                show_invalid_directory(run, directory);
                exit_program(run);
            }
            ignore(create_run_folder(run, normalized_directory(directory)));
        } else {
            ask_for_the_directory(run);
        }
    }
    directory = normalized_directory(directory);
}
