// ProjectParser: the error reporting and file reading that every section reader shares.
#include "maker/project_parser.h"

#include "maker/host_files.h"
#include "maker/project_file_path.h"

#include <stdarg.h>

bool ProjectParser::fail(int32_t line, const char* format, ...)
{
    error.format("%s:%d: ", project.path.c_str(), line);
    va_list args;
    va_start(args, format);
    error.append_format_list(format, args);
    va_end(args);
    return false;
}

void ProjectParser::warn(int32_t line, const char* format, ...)
{
    String& warning = *project.warnings.push_back();
    warning.format("%s:%d: ", project.path.c_str(), line);
    va_list args;
    va_start(args, format);
    warning.append_format_list(format, args);
    va_end(args);
}

bool ProjectParser::read_file(int32_t line, const String& name, String& contents)
{
    if (name.is_empty())
        return fail(line, "a file name is missing");
    String reason;
    if (!read_host_file(project_file_path(project, name).c_str(), contents, reason))
        return fail(line, "%s", reason.c_str());
    return true;
}

void split_options(const String& text, Vector<String>& parts)
{
    parts.clear();
    String rest(text);
    for (;;) {
        int32_t bar = rest.find_char('|');
        String part = rest.substring(0, bar < 0 ? All : bar);
        part.trim();
        parts.append(part);
        if (bar < 0)
            return;
        rest.remove(0, bar + 1);
    }
}
