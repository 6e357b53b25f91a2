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

// The command interpreter from the expanded "%comspec%": when that is blank
// (or the expansion failed, given as empty), "command.com" in the Windows
// directory; quoted when it holds a blank, tab, CR or LF.
String command_interpreter_of(const String& expanded_comspec, const String& windows_directory);
