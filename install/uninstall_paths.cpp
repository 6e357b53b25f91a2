// UninstallPaths: the list of what the uninstaller removes, as the installation records it.
#include "install/uninstall_paths.h"

#include <string.h>

namespace {

bool already_recorded(const UninstallPaths& paths, const String& line)
{
    for (int32_t i = 0; i < paths.recorded.count(); ++i)
        if (paths.recorded.get(i)->equals(line))
            return true;
    return false;
}

}  // namespace

void record_uninstall_path(UninstallPaths& paths, const char* path, int32_t kind)
{
    if (!path || strlen(path) <= 3)
        return;
    String line;
    if (kind == UninstallDirectory)
        line.append('~');
    else if (kind != UninstallFile)
        line.append('!');
    line.append(path);
    if (kind != UninstallFile) {
        String key = line;
        key.to_upper();
        if (already_recorded(paths, key))
            return;
        paths.recorded.append(key);
    }
    paths.text.append(line);
    paths.text.append("\r\n");
}

void reset_uninstall_paths(UninstallPaths& paths)
{
    paths.text.clear();
    paths.recorded.clear();
}
