// The text of a batch file the installer runs: the SET lines, the author's lines, the interpreter's command line.
#include "install/batch_text.h"

namespace {

// The size of the environment command.com gives the batch.
constexpr int32_t BatchEnvironmentSize = 5000;

bool is_pause_line(const String& line)
{
    String copy = line;
    copy.trim();
    if (copy.starts_with('@'))
        copy.remove_first(1);
    copy.trim();
    return copy.compare("PAUSE", false) == 0;
}

String without_pause_lines(String text)
{
    String kept;
    while (!text.is_empty()) {
        String line = text.take_line();
        if (is_pause_line(line))
            continue;
        kept.append(line);
        kept.append('\n');
    }
    return kept;
}

}  // namespace

bool is_cmd_interpreter(const String& interpreter)
{
    String path = interpreter;
    path.trim();
    path.unquote();
    int32_t separator = -1;
    for (int32_t i = 0; i < path.length(); ++i)
        if (path.char_at(i) == '\\' || path.char_at(i) == '/' || path.char_at(i) == ':')
            separator = i;
    return path.substring(separator + 1).compare("cmd.exe", false) == 0;
}

String escaped_batch_value(const String& value, bool cmd)
{
    String out;
    for (int32_t i = 0; i < value.length(); ++i) {
        char c = value.char_at(i);
        if (c == '%')
            out.append('%');
        else if (cmd && (c == '^' || c == '&'))
            out.append('^');
        out.append(c);
    }
    return out;
}

bool is_blank_batch(const String& text)
{
    return text.find_first_not_of(" \t\r\n") < 0;
}

String batch_content(const BatchSetting* settings, int32_t count, const String& text, bool drop_pause, bool cmd)
{
    String content = "@echo off\n";
    for (int32_t i = 0; i < count; ++i) {
        content.append("SET ");
        content.append(settings[i].name);
        content.append('=');
        content.append(escaped_batch_value(settings[i].value, cmd));
        content.append('\n');
    }
    content.append(drop_pause ? without_pause_lines(text) : text);
    content.to_crlf();
    return content;
}

String interpreter_command_line(const String& interpreter, const String& batch_path)
{
    bool cmd = is_cmd_interpreter(interpreter);
    String line = interpreter + String::formatted(" /e:%d /c ", BatchEnvironmentSize);
    line.append(cmd ? "\"\"" : "\"");
    line.append(batch_path);
    line.append(cmd ? "\"\"" : "\"");
    return line;
}
