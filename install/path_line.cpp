// The PATH line a product adds to autoexec.bat, and its adding and removal in the file's text.
#include "install/path_line.h"

String path_line(const String& short_directory)
{
    return "PATH=%PATH%;" + short_directory + "\r\n";
}

bool add_path_line(String& text, const String& line)
{
    if (text.find(line.c_str(), 0, String::IgnoreCase) >= 0)
        return false;
    if (!text.ends_with('\n'))
        text.append("\r\n");
    text.append(line);
    return true;
}

bool remove_path_line(String& text, const String& line)
{
    int32_t at = text.find(line.c_str(), 0, String::IgnoreCase);
    if (at >= 0) {
        text.remove(at, line.length());
        return true;
    }
    String bare = line.substring(0, line.length() - 2);
    for (at = text.find(bare.c_str(), 0, String::IgnoreCase); at >= 0;
         at = text.find(bare.c_str(), at + 1, String::IgnoreCase)) {
        char next = text.char_at(at + bare.length());
        if (at + bare.length() == text.length() || next == '\r' || next == '\n') {
            text.remove(at, bare.length());
            return true;
        }
    }
    return false;
}
