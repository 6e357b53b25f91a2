// Error reporting to the user: the error box, the corrupt-installer error and system error lines.
#include "ui/error_box.h"

#include "archive/message_numbers.h"
#include "core/fatal.h"
#include "core/message_format.h"
#include "core/result.h"
#include "platform/system_error.h"
#include "ui/ui_state.h"

#include <stdarg.h>
#include <windows.h>

// Turns failures into text for the user. error_box reports and returns, while corrupt_installer
// ends the run through fatal_error; both ask the run state for wording and fall back on built-in
// English when it is empty. append_system_error shows nothing itself and only adds lines to the
// caller's string.
const char* const CorruptInstallerFormat =
    "This installation program is corrupt.  This is usually caused by a faulty download, but it can also "
    "be caused by a virus on your computer.  The installation cannot proceed.\r\n\r\n"
    "Delete the corrupted installer (to prevent caching), then re-download it.  If the problem persists, "
    "check your system for viruses.\r\n\r\nError code: %d";

void error_box(UiState& ui, const char* format, ...)
{
    if (ui.settings.automatic && !ui.settings.errors_in_automatic_mode)
        return;
    String text;
    va_list args;
    va_start(args, format);
    text.format_list(format, args);
    va_end(args);
    // Tested after formatting, so a "%s" filled with an empty string also shows nothing.
    if (text.is_blank())
        return;
    const char* caption = ui.message(MessageErrorCaption);
    if (!*caption)
        caption = "Error";
    ignore(MessageBoxA(message_owner(ui), text.c_str(), caption, MB_OK | MB_ICONHAND));
}

void corrupt_installer(UiState& ui, int32_t code)
{
    const char* format = ui.message(MessageCorruptInstaller);
    if (!*format)
        format = CorruptInstallerFormat;
    // The message text serves as the format and gets the code as its one argument. The formatted
    // temporary lives until fatal_error is done with it.
    fatal_error(format_message(format, {code}).c_str());
}

void append_system_error(UiState& ui, String& out, const char* subject)
{
    // The reason is taken first, before the message lookup makes calls that
    // may change the thread's last error.
    String reason = system_error_text();
    out.append(ui.message(MessageFailedOperation));
    out.append(' ');
    out.append(subject ? subject : "");
    out.append("\r\n");
    out.append(reason);
    out.append("\r\n");
}
