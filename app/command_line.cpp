// The command-line grammar: options, their values and the usage errors.
#include "app/command_line.h"


// Takes the value after an option's prefix, without surrounding double quotes.
static String option_value(const String& word, int prefix_length)
{
    String value = word.substring(prefix_length, All);
    value.unquote('"');
    return value;
}

// The usage text shows lower-case letters while the prefixes here are upper case, so the match
// relies on false making compare ignore case.
static bool has_prefix(const String& word, const char* prefix, int length)
{
    return word.compare(prefix, false, length) == 0;
}

// Applies one word (switch character removed); false when it is no option.
static bool apply_option(const String& word, CommandLine& line)
{
    if (word.compare("A", false, All) == 0) {
        line.automatic = true;
    } else if (has_prefix(word, "D:", 2)) {
        // The flag is kept apart from the text so that /d:"" still counts as given and replaces
        // the setting with an empty directory.
        line.has_directory = true;
        line.directory = option_value(word, 2);
    } else if (has_prefix(word, "N:", 2)) {
        line.has_product_name = true;
        line.product_name = option_value(word, 2);
    } else if (has_prefix(word, "U", 1)) {
        // Only the first letter is tested, so a bare /u is accepted too; the name may then come
        // from /n:, and whichever of the two words comes last sets it.
        line.uninstall = true;
        if (word.char_at(1) == ':') {
            line.has_product_name = true;
            line.product_name = option_value(word, 2);
        }
    } else if (has_prefix(word, "L:", 2)) {
        line.log_file = option_value(word, 2);
    } else if (word.compare("X", false, All) == 0) {
        line.deployment_exit_codes = true;
    } else if (has_prefix(word, "R:\"", 3)) {
        // The prefix includes the opening quote, so only the closing one is left to strip:
        // R:"a.exe" gives a.exe" and then a.exe. Without the opening quote the word is refused.
        line.run_afterwards = word.substring(3, All);
        line.run_afterwards.remove_trailing('"');
    } else if (!word.is_empty()) {
        return false;
    }
    return true;
}

const char* arguments_after_program_name(const char* command_line)
{
    // Unsigned, so that the letters above 127 of a program's path count as
    // characters, not as blanks.
    const unsigned char* at = (const unsigned char*)command_line;
    bool quoted = false;
    for (; *at > ' ' || (*at != 0 && quoted); at++) {
        if (*at == '"')
            quoted = !quoted;
    }
    while (*at != 0 && *at <= ' ')
        at++;
    return (const char*)at;
}

String parse_command_line(String text, CommandLine& line)
{
    for (int words = 1; words < MaxCommandLineWords && !text.is_empty(); ++words) {
        String word = text.take_argument();
        if (word.is_empty())
            break;
        // Tested before the switch character is removed, so this message quotes the word as typed,
        // while the one below shows /q as q.
        if (word.first_char() != '/' && word.first_char() != '-')
            return String("Unexpected command line parameter:\n") + word;
        word.remove_switch_prefix();
        // Stops at the first bad word, so /x affects the exit code of a usage error only when it
        // stands before that word.
        if (!apply_option(word, line))
            return String("Illegal command line atom:\n") + word;
    }
    return String();
}

String usage_text(const char* message, const char* program_name)
{
    // The arguments must stay in the order of the two %s: message, then program name.
    return String::formatted(
        "%s\n\nUsage:\n%s [/a] [/d:\"dir\"] [/n:\"name\"] [/u:\"name\"] [/r:\"program\"] [/l:\"file\"] [/x]\n\n"
        "/a                  \tAutomatic mode\n"
        "/d:\"dir\"        \tOverride installation directory\n"
        "/n:\"name\"\tOverride product name\n"
        "/u:\"name\"\tUninstall product by name\r\n"
        "/r:\"program\"\tRun the specified program after a successful installation\n"
        "/l:\"file\"\tAppend the log of the run to the file\n"
        "/x\tExit with 0, 3010, 1641, 1602 or 1603 instead of 1",
        message, program_name);
}
