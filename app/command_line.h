// The command-line grammar: options, their values and the usage errors.
#pragma once

#include "core/string.h"

// What the command line asked for. The process-wide fields (automatic mode,
// directory, product name) are copied into the settings by the entry point.
struct CommandLine {
    bool automatic = false;
    bool uninstall = false;
    bool has_directory = false;
    String directory;
    bool has_product_name = false;
    String product_name;
    String run_afterwards;
    // For administrators, both opt-in: /l:"file" names a log that always
    // gets the run's block, and /x asks for the deployment exit codes.
    String log_file;
    bool deployment_exit_codes = false;
};

// At most this many words minus one are examined; later words are ignored.
const int MaxCommandLineWords = 20;

// The argument text within a full process command line, as the Windows GUI
// entry hands it over: what follows the program name (a run of characters
// above the space, where double quotes also enclose blanks) and the blanks
// after it. Points into command_line; at its end when there are no arguments.
const char* arguments_after_program_name(const char* command_line);

// Parses the argument text (without the program name) into line, whose fields
// keep what the options before an error set. Returns the empty text on
// success, else the message for usage_error ("Unexpected command line
// parameter:\n..." or "Illegal command line atom:\n...").
String parse_command_line(String text, CommandLine& line);

// The usage text filled with the message and the program's file name.
String usage_text(const char* message, const char* program_name);
