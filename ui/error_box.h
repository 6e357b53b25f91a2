// Error reporting to the user: the error box, the corrupt-installer error and system error lines.
#pragma once

#include "core/string.h"

#include <stdint.h>

struct UiState;

// Formats printf-style and shows the text in a stop box with an OK button,
// owned by message_owner and captioned with MessageErrorCaption ("Error" when it is
// empty). Shows nothing in automatic mode unless ErrorsInAutomaticMode is
// set (settings.errors_in_automatic_mode), and nothing when the formatted
// text is blank; that is how callers suppress an empty report. The run goes
// on either way.
void error_box(UiState& ui, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The fatal error for a damaged payload or script: MessageCorruptInstaller, or the
// built-in English text when that is empty, formatted with the check's code.
// Shown in automatic mode too. Does not return.
[[noreturn]] void corrupt_installer(UiState& ui, int32_t code);

// The built-in format of the corrupt-installer error; its one argument is the code.
extern const char* const CorruptInstallerFormat;

// Appends "<MessageFailedOperation> <subject>\r\n<system error text>\r\n" to out; the
// system's text is copied at once.
void append_system_error(UiState& ui, String& out, const char* subject);
