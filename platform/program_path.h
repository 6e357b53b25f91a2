// The text rules that take the running program's path apart.
#pragma once

#include "core/string.h"

// The text after the last '\\'; after the first ':' when there is no '\\';
// the whole path when it has neither.
String program_name_of(const String& path);

// The text before the last '\\' that precedes the first ';' outside double
// quotes (or the first ':' when there is no such '\\'). The separator is kept
// when it is the ':' or directly follows one, so "C:\\setup.exe" gives "C:\\",
// and a network root keeps its own, so "\\\\server\\share\\setup.exe" gives
// "\\\\server\\share\\". Empty when there is no separator.
String program_directory_of(const String& path);

// The upper-cased drive letter when the path begins with a letter and ':', else 0.
char program_drive_of(const String& path);

// The command interpreter: the expanded "%comspec%" (trimmed) when it is a
// full path (is_absolute_path); otherwise, blank or failed expansion (given
// as empty) included, "cmd.exe" in the system directory on the NT family and
// "command.com" in the Windows directory on the others, so that a program of
// that name beside the installer or in the current folder is never started.
// Quoted when it holds a blank, tab, CR or LF.
String command_interpreter_of(const String& expanded_comspec, const String& windows_directory,
                              const String& system_directory, bool nt_family);
