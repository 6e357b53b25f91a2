// IniFile: the sections and lines of a hand-written INI-style text, with their line numbers.
#pragma once

#include "core/string.h"
#include "core/vector.h"

#include <stdint.h>

// One line of a section: its text with the blanks at both ends removed and,
// when it holds an '=', the trimmed parts before and after the first one.
struct IniLine {
    int32_t number = 0;     // from 1
    String text;
    bool has_value = false;
    String key;
    String value;
};

// A section "[Name]" and the lines that follow it up to the next section.
// A name may appear more than once; each header starts a section of its own.
struct IniSection {
    String name;
    int32_t number = 0;     // the line of the header
    Vector<IniLine> lines;
};

// Splits the text into sections. Blank lines and comment lines (first
// non-blank character ';' or '#') are dropped; line ends may be LF or CRLF.
// A line outside every section, or a header without its closing ']', is an
// error: false, with error_line and error set and sections holding what was
// read before it.
// Sets the line's key and value from its text, as parse_ini does.
void split_ini_line(IniLine& line);

bool parse_ini(const String& text, Vector<IniSection>& sections, int32_t& error_line, String& error);
