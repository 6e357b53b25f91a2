// The PATH line a product adds to autoexec.bat, and its adding and removal in the file's text.
#pragma once

#include "core/string.h"

// "PATH=%PATH%;" with the directory's short form and CR LF.
String path_line(const String& short_directory);

// Adds the line at the end unless the text holds it already (any case),
// after a CR LF when the text does not end with a line feed. False, with
// the text unchanged, when it was there.
bool add_path_line(String& text, const String& line);

// Removes the first occurrence of the line (any case); without one, the
// first occurrence of the line without its CR LF that ends the text or is
// followed by CR or LF, so that a longer entry of another product
// ("...\\TOOL2") is never cut. False, with the text unchanged, when neither
// is found.
bool remove_path_line(String& text, const String& line);
