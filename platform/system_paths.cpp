// The system's standard places and name forms: system and temporary directories, short names, environment.
#include "platform/system_paths.h"

#include <windows.h>

String system_directory()
{
    char buffer[MAX_PATH + 1] = {};
    UINT written = GetSystemDirectoryA(buffer, MAX_PATH);
    return written < MAX_PATH ? String(buffer, (int32_t)written) : String();
}

String temp_directory_from(const String& platform_path)
{
    String directory(platform_path);
    directory.remove_trailing('\\');
    if (directory.is_empty())
        directory = "c:\\temp";
    return directory;
}

// The platform is asked for the length first, so a path of any length fits.
static String platform_temp_path()
{
    DWORD needed = GetTempPathA(0, nullptr);
    if (needed == 0)
        return String();
    String path;
    path.set_length((int32_t)needed);
    DWORD written = GetTempPathA(needed, path.data());
    path.set_length(written < needed ? (int32_t)written : 0);
    return path;
}

const char* temp_directory()
{
    static const String directory = temp_directory_from(platform_temp_path());
    return directory.c_str();
}

String temp_file_name(const String& directory)
{
    const char* place = directory.is_empty() ? temp_directory() : directory.c_str();
    char buffer[MAX_PATH + 1] = {};
    if (!GetTempFileNameA(place, TempFilePrefix, 0, buffer))
        return String();
    return String(buffer);
}

String short_path(const String& path)
{
    if (path.is_empty())
        return String();
    String result;
    DWORD size = MAX_PATH;
    for (int attempt = 0; attempt < 2; ++attempt) {
        result.set_length((int32_t)size);
        DWORD written = GetShortPathNameA(path.c_str(), result.data(), size);
        if (written == 0)
            return path;
        if (written < size) {
            result.set_length((int32_t)written);
            return result;
        }
        // Too small: the answer was the size needed, NUL included.
        size = written;
    }
    return path;
}

bool expand_environment(String& text)
{
    String expanded;
    expanded.set_length(ExpandedEnvironmentSize);
    DWORD needed = ExpandEnvironmentStringsA(text.c_str(), expanded.data(), ExpandedEnvironmentSize);
    if (needed == 0 || needed > (DWORD)ExpandedEnvironmentSize)
        return false;
    expanded.recompute_length();
    text = expanded;
    return true;
}
