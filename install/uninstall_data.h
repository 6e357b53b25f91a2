// "Uninstall.DAT": the record file the installation leaves for the uninstaller, as text.
#pragma once

#include "core/string.h"

#include <stdint.h>

struct UiState;

// The record's file name in the uninstall folder.
extern const char* const UninstallDataName;

// The messages the uninstaller shows, carried in the record in the
// installation's language, in this order.
constexpr int32_t RecordedMessageCount = 12;
extern const int32_t RecordedMessages[RecordedMessageCount];

// The record's text: the path list as it is; an empty line and
// "[Strings]", then for each recorded message "~", its number and its text
// on lines of their own; and, when there are associations, an empty line,
// "[Associations]" and their lines. CR LF line ends, no terminating NUL.
String uninstall_data_text(UiState& ui, const String& paths, const String& associations);
