// Finding files by name or pattern, with each entry's times, attributes and size.
#pragma once

#include "core/date_time.h"
#include "core/string.h"

#include <stdint.h>

// One entry found, its times in local time.
struct FileInfo {
    DateTime accessed;
    uint32_t attributes = 0;    // the platform's bits (0x1 read-only, 0x10 directory, ...)
    DateTime modified;
    DateTime created;
    String name;                // the entry's name, without its directory
    String short_name;          // the alternative 8.3 name; may be empty
    int64_t size = 0;
};

// One platform search at a time. Entries with an empty name are skipped.
// On a false result the FileInfo is unchanged and the search is closed.
class FileFinder {
public:
    FileFinder() = default;
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;
    ~FileFinder() { close(); }

    // Closes any search still open, then starts one for the pattern (a name,
    // or a directory joined with wildcards) and fills info from its first entry.
    bool find_first(const String& pattern, FileInfo& info);
    // The next entry of the search; false when none is left or no search is open.
    bool find_next(FileInfo& info);
    void close();
    bool is_open() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;    // the platform's search handle; null when none
};

// The information of the one entry that the name matches. False (info
// unchanged) when there is none.
bool file_info(const String& name, FileInfo& info);

// The entry's last-write time in local time. False (modified unchanged) when
// there is no such entry.
bool file_modified(const String& name, DateTime& modified);
