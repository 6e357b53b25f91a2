// Where a file named in a project lies on the host.
#include "maker/project_file_path.h"

String project_file_path(const Project& project, const String& name)
{
    String path(name);
    path.replace('\\', '/');
    bool absolute = path.first_char() == '/' || (path.length() > 1 && path.char_at(1) == ':');
    return absolute ? path : project.directory + path;
}
