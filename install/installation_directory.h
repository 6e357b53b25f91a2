// Choosing the installation directory: the default, the dialog with its checks, and the checks without it.
#pragma once

#include "core/string.h"

struct RunState;

// The directory as it is used and recorded: trimmed, and one trailing
// backslash removed unless it is a drive root ("C:\\").
String normalized_directory(const String& entry);

// True when the entry, as the dialog's first check reads it, is a valid and
// absolute path: without surrounding quotes and the drive's colon, none of
// / " < > | * ? : ; and starting with "X:\\" or with "\\\\" and a server
// and a share. Its names must also mean what they say: none empty (a
// doubled separator; one trailing separator is allowed), and none "." or
// ".." or ending in a dot or a blank, which the system drops or resolves,
// so that "C:\\Program Files\\." would pass every later check and still be
// the program files directory.
bool is_acceptable_directory(const String& entry);

// The check of a directory that no dialog asked for: acceptable, and not a
// root (a drive's or a network share's), which no product may take as its
// own. A failure is reported as a failed first check.
bool is_acceptable_unasked_directory(const String& entry);

// Decides settings.install_directory unless a reinstallation has already
// taken the existing one: the default when none was given, then, in
// automatic mode or without AskInstallDir, is_acceptable_unasked_directory
// and the creation; otherwise the directory dialog until an entry passes every
// check. A failed first check outside the dialog shows its box and ends the
// program before anything is written; cancelling the dialog ends it too.
// On return the directory is normalized.
void choose_installation_directory(RunState& run);
