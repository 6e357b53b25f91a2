// Expanding ${NAME} and ${ENV:NAME} in a project's lines from the command line's defines and the environment.
#include "maker/project_defines.h"

#include <stdlib.h>

static bool is_name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
        || c == '-';
}

static bool is_name(const String& name)
{
    if (name.is_empty())
        return false;
    for (int32_t i = 0; i < name.length(); ++i)
        if (!is_name_char(name.char_at(i)))
            return false;
    return true;
}

bool parse_define(const char* argument, ProjectDefine& define)
{
    String text(argument);
    int32_t equals = text.find_char('=');
    if (equals < 0)
        return false;
    String name = text.substring(0, equals);
    if (!is_name(name))
        return false;
    define.name = name;
    define.value = text.substring(equals + 1);
    return true;
}

// The value of one reference's inside ("NAME" or "ENV:NAME"); the last
// define of a name wins, as the last -D on a command line does.
static bool look_up(const String& inside, const Vector<ProjectDefine>& defines, String& value, String& error)
{
    if (inside.starts_with("ENV:")) {
        String name = inside.substring(4);
        const char* found = is_name(name) ? getenv(name.c_str()) : nullptr;
        if (!found) {
            error.format("'${%s}' names an environment variable that is not set", inside.c_str());
            return false;
        }
        value = found;
        return true;
    }
    for (int32_t i = defines.count() - 1; i >= 0; --i) {
        if (defines.get(i)->name.equals(inside)) {
            value = defines.get(i)->value;
            return true;
        }
    }
    error.format("'${%s}' is not defined; give it with -D %s=...", inside.c_str(), inside.c_str());
    return false;
}

bool expand_defines(const String& text, const Vector<ProjectDefine>& defines, String& out, String& error)
{
    out.clear();
    int32_t pos = 0;
    for (;;) {
        int32_t start = text.find("${", pos);
        if (start < 0) {
            out.append(text.substring(pos));
            return true;
        }
        if (start > pos && text.char_at(start - 1) == '$') {
            out.append(text.substring(pos, start - 1 - pos));
            out.append("${");
            pos = start + 2;
            continue;
        }
        out.append(text.substring(pos, start - pos));
        int32_t end = text.find_char('}', start + 2);
        if (end < 0) {
            error.format("'%s' opens a reference with ${ but never closes it with }", text.substring(start).c_str());
            return false;
        }
        String value;
        if (!look_up(text.substring(start + 2, end - start - 2), defines, value, error))
            return false;
        out.append(value);
        pos = end + 1;
    }
}
