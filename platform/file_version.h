// The version text in the version resource of an executable file.
#pragma once

#include "core/string.h"

// The "\\StringFileInfo\\040904E4\\FileVersion" text of the file's version
// resource (U.S. English, code page 1252; no other block is tried), empty
// when the file has no resource or no such text, and also when the system's
// version library cannot be loaded from the system directory: the version
// is then unknown, as for a file without one, and callers fall back on the
// file's date. With padded set the text is upper-cased and every
// dot-separated component zero-padded to ten bytes (pad_version_text), so
// versions compare as plain texts.
String file_version(const String& name, bool padded);
