// Finding files by name or pattern, with each entry's times, attributes and size.
#include "platform/file_finder.h"

#include "core/result.h"
#include "platform/platform_time.h"

#include <windows.h>

// Runs a system search and turns its raw records into FileInfo. Both find calls go through
// next_named, and the caller's info is filled only after it has accepted a record. The free
// functions do one lookup with a local finder, whose destructor ends the search.
static void fill(const WIN32_FIND_DATAA& data, FileInfo& info)
{
    info.accessed = from_file_time(&data.ftLastAccessTime);
    info.attributes = data.dwFileAttributes;
    info.modified = from_file_time(&data.ftLastWriteTime);
    info.created = from_file_time(&data.ftCreationTime);
    info.name.assign_bounded(data.cFileName, sizeof data.cFileName);
    info.short_name.assign_bounded(data.cAlternateFileName, sizeof data.cAlternateFileName);
    // Widened before the shift, since shifting 32 bits by 32 is undefined; high 1 and low 5 give
    // 4294967301.
    info.size = (int64_t)(((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow);
}

// Steps over entries without a name; closes the search when none is left.
static bool next_named(void*& handle, WIN32_FIND_DATAA& data)
{
    while (data.cFileName[0] == 0) {
        if (!FindNextFileA((HANDLE)handle, &data)) {
            ignore(FindClose((HANDLE)handle));
            // The handle is a reference to the finder's field, so clearing it keeps close from
            // closing it twice.
            handle = nullptr;
            return false;
        }
    }
    return true;
}

bool FileFinder::find_first(const String& pattern, FileInfo& info)
{
    close();
    WIN32_FIND_DATAA data;
    HANDLE handle = FindFirstFileA(pattern.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // Stored only after the check, because a failed search is not null and is_open would take it
    // for open.
    handle_ = handle;
    if (!next_named(handle_, data))
        return false;
    fill(data, info);
    return true;
}

bool FileFinder::find_next(FileInfo& info)
{
    if (!handle_)
        return false;
    WIN32_FIND_DATAA data;
    // The empty name makes next_named fetch at least once instead of testing an uninitialised
    // buffer.
    data.cFileName[0] = 0;
    if (!next_named(handle_, data))
        return false;
    fill(data, info);
    return true;
}

void FileFinder::close()
{
    if (handle_)
        ignore(FindClose((HANDLE)handle_));
    handle_ = nullptr;
}

bool file_info(const String& name, FileInfo& info)
{
    FileFinder finder;
    // The name is searched as a pattern, so with wildcards the first match answers.
    return finder.find_first(name, info);
}

bool file_modified(const String& name, DateTime& modified)
{
    FileInfo info;
    if (!file_info(name, info))
        return false;
    modified = info.modified;
    return true;
}
