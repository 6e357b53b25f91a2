// The text of a batch file the installer runs: the SET lines, the author's lines, the interpreter's command line.
#pragma once

#include "core/string.h"

#include <stdint.h>

// One SET line: the variable's name and its value.
struct BatchSetting {
    const char* name;
    String value;
};

// True when the command interpreter is cmd.exe: the file name of its path,
// read without the quotes a path with blanks carries, compared without
// regard to case. Any other interpreter is taken for command.com.
bool is_cmd_interpreter(const String& interpreter);

// The value as a SET line must carry it so that the environment receives
// it exactly: '%' doubled everywhere (else the interpreter expands or eats
// it); for cmd.exe (cmd true), which treats them as operators, '^' becomes
// "^^" and '&' becomes "^&".
String escaped_batch_value(const String& value, bool cmd);

// True when the text holds nothing but blanks, tabs and line ends.
bool is_blank_batch(const String& text);

// The whole file: "@echo off", a SET line per setting in order (values
// escaped), then the author's text, unchanged, or with drop_pause line by
// line without the lines that read PAUSE (any case, after blanks and one
// '@'); every line end CR LF. cmd chooses the escaping as for
// escaped_batch_value; it must say what interpreter_command_line decides
// for the interpreter that runs the file.
String batch_content(const BatchSetting* settings, int32_t count, const String& text, bool drop_pause, bool cmd);

// The interpreter's command line for the batch file: "/e:5000 /c" and the
// quoted path. cmd.exe removes a pair of outer quotes when a special
// character such as '&' lies between them, so for it the quoted path gets
// one more pair; command.com keeps the plain form. The interpreter is
// told apart by is_cmd_interpreter.
String interpreter_command_line(const String& interpreter, const String& batch_path);
