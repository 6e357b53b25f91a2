// Host files through the C library: whole files, modification times, sorted directory listings.
// The Windows C library declares localtime_r only for programs that ask for
// the POSIX functions; the GNU one has it either way.
#define _POSIX_C_SOURCE 200809L

#include "maker/host_files.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <utime.h>
#ifdef _WIN32
#include <io.h>
#endif

// Moves whole files between disk and memory and converts file times, turning a failed C library
// call into a false return. Functions with an error parameter also leave a message, mostly ending
// in the text of errno; the predicates and time conversions give only false or an unset record.
// The pieces build on one another: the staged write goes through the plain write and a rename,
// directory creation and listing rely on the stat predicates, and the stem is cut after the
// directory part. No state is kept between calls.
static void set_error(String& error, const char* what, const char* path)
{
    error.format("%s '%s': %s", what, path, strerror(errno));
}

bool read_host_file(const char* path, String& contents, String& error)
{
    contents.clear();
    FILE* file = fopen(path, "rb");
    if (!file) {
        set_error(error, "cannot open", path);
        return false;
    }
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Summed in 64 bits and tested before the append, so the length stays within int32_t:
        // 2147483632 bytes are accepted, one more is refused.
        if ((int64_t)contents.length() + (int64_t)n > 0x7FFFFFF0) {
            fclose(file);
            contents.clear();
            error.format("'%s' is too large", path);
            return false;
        }
        contents.append(buffer, (int32_t)n);
    }
    // fread gives 0 both at the end and on an error; ferror tells them apart and must be asked
    // while the stream is still open.
    bool failed = ferror(file) != 0;
    fclose(file);
    if (failed) {
        set_error(error, "cannot read", path);
        contents.clear();
    }
    return !failed;
}

bool write_host_file(const char* path, const String& contents, String& error)
{
    FILE* file = fopen(path, "wb");
    if (!file) {
        set_error(error, "cannot create", path);
        return false;
    }
    size_t n = (size_t)contents.length();
    bool ok = fwrite(contents.c_str(), 1, n, file) == n;
    // fclose stands first so that the file is closed even after a short write. It also flushes the
    // last buffered bytes, so a full disk may show only here.
    ok = fclose(file) == 0 && ok;
    if (!ok)
        set_error(error, "cannot write", path);
    return ok;
}

// The Windows C library's mkdir takes no permissions.
static int make_one_directory(const char* path)
{
#ifdef _WIN32
    return mkdir(path);
#else
    return mkdir(path, 0777);
#endif
}

bool make_host_directories(const String& path, String& error)
{
    // Each prefix that ends before a separator or at the end is made in turn: "a/b" gives "a",
    // then "a/b". Starting at 1 keeps a leading '/' from giving an empty part.
    for (int32_t i = 1; i <= path.length(); ++i) {
        char c = path.char_at(i);
        if (c != '/' && c != '\\' && c != 0)
            continue;
        String part = path.substring(0, i);
        // A part such as "C:" names a drive, which cannot be created.
        if (part.last_char() == ':' || is_host_directory(part.c_str()))
            continue;
        // A failed mkdir is forgiven when the directory exists by now, for instance because
        // another process made it in between.
        if (make_one_directory(part.c_str()) != 0 && !is_host_directory(part.c_str())) {
            set_error(error, "cannot create the folder", part.c_str());
            return false;
        }
    }
    return true;
}

bool write_host_file_whole(const char* path, const String& contents, String& error)
{
    String part = String(path) + ".part";
    if (!write_host_file(part.c_str(), contents, error))
        return false;
    // Windows renames only onto a name that is free.
    remove(path);
    if (rename(part.c_str(), path) != 0) {
        // The message is formed before remove, which may change errno.
        set_error(error, "cannot rename the finished file to", path);
        remove(part.c_str());
        return false;
    }
    return true;
}

bool set_host_file_time(const char* path, int64_t seconds, String& error)
{
    struct utimbuf times;
    times.actime = (time_t)seconds;
    times.modtime = (time_t)seconds;
    if (utime(path, &times) != 0) {
        set_error(error, "cannot set the time of", path);
        return false;
    }
    return true;
}

bool make_host_file_read_only(const char* path, String& error)
{
    struct stat info;
    // Only the write bits are cleared from the current mode, so 0644 becomes 0444.
    if (stat(path, &info) != 0 || chmod(path, (int)(info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))) != 0) {
        set_error(error, "cannot make read-only", path);
        return false;
    }
    return true;
}

bool seconds_of_local_time(const DateTime& time, int64_t& seconds)
{
    struct tm parts;
    memset(&parts, 0, sizeof parts);
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    // -1 lets mktime work out whether daylight saving applies on that date; 0 would shift summer
    // times.
    parts.tm_isdst = -1;
    // mktime also normalizes impossible dates, February 30 becoming a day in March, so a caller
    // that needs an exact match has to convert back and compare.
    time_t moment = mktime(&parts);
    if (moment == (time_t)-1)
        return false;
    seconds = (int64_t)moment;
    return true;
}

DateTime local_date_time(int64_t seconds)
{
    DateTime record;
    time_t moment = (time_t)seconds;
    struct tm parts;
    if (localtime_r(&moment, &parts) == nullptr)
        return record;
    record.year = parts.tm_year + 1900;
    record.month = parts.tm_mon + 1;
    record.day = parts.tm_mday;
    record.hour = parts.tm_hour;
    record.minute = parts.tm_min;
    record.second = parts.tm_sec;
    return record;
}

bool host_file_time(const char* path, int64_t& seconds, String& error)
{
    struct stat info;
    if (stat(path, &info) != 0) {
        set_error(error, "cannot examine", path);
        return false;
    }
    seconds = (int64_t)info.st_mtime;
    return true;
}

bool is_host_directory(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

String host_directory_part(const String& path)
{
    int32_t slash = path.find_last_char('/');
    int32_t backslash = path.find_last_char('\\');
    // The later separator of either kind wins: "out\x/setup.exe" gives "out\x/".
    int32_t at = slash > backslash ? slash : backslash;
    return at < 0 ? String() : path.substring(0, at + 1);
}

String host_file_stem(const String& path)
{
    String name = path.substring(host_directory_part(path).length());
    int32_t dot = name.find_last_char('.');
    // "setup.1.exe" gives "setup.1", while ".profile", with its dot at 0, stays whole.
    return dot > 0 ? name.substring(0, dot) : name;
}

bool is_host_file(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

static int compare_names(const String* a, const String* b)
{
    return a->compare(*b);
}

bool list_host_directory(const char* path, Vector<String>& names, String& error)
{
    names.clear();
    DIR* dir = opendir(path);
    if (!dir) {
        set_error(error, "cannot list", path);
        return false;
    }
    while (struct dirent* entry = readdir(dir)) {
        String full = String(path) + "/" + entry->d_name;
        // "." and ".." are directories, so this test drops them too.
        if (is_host_file(full.c_str()))
            names.append(String(entry->d_name));
    }
    closedir(dir);
    names.sort(compare_names);
    return true;
}

bool source_date_epoch(int64_t& seconds)
{
    const char* text = getenv("SOURCE_DATE_EPOCH");
    // An empty value counts as unset; strtoll would otherwise read it as 0.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    if (*end != '\0')
        return false;
    seconds = (int64_t)value;
    return true;
}
