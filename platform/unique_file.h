// New files of unique names in folders that others may write in, created so that no prepared file is ever used.
#pragma once

#include "core/string.h"

class File;

// Creates a new file named prefix, five hexadecimal digits and extension in
// the directory, exclusively: a name that exists, whoever put it there, is
// passed over, never opened. The path with file open for writing, or the
// empty text when no name could be made; file is then closed.
String create_unique_file(const String& directory, const char* prefix, const char* extension, File& file);
