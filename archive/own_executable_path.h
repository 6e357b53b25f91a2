// The own executable's path as the process command line names it.
#pragma once

#include "core/string.h"

// The program's path from the full command line (program name included):
// leading spaces, CRs, LFs and tabs are skipped; a path that begins with a
// double quote is the quoted text (a doubled quote standing for one), any
// other path runs up to the first space (or the end). A path that is not
// blank and has no '.' after its last '\\' gets ".EXE" appended.
String own_executable_path(const String& command_line);
