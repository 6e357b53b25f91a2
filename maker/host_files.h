// Host files: whole-file reads and writes, file times and directory listings for the archive maker.
#pragma once

#include "core/date_time.h"
#include "core/string.h"
#include "core/vector.h"

#include <stdint.h>

// These run on the machine that builds an installer (Linux, or Windows for
// qpkmake.exe) through the C library and POSIX calls that both offer. On
// failure each fills error with the path and the system's reason.

// Reads the whole file. On failure contents is cleared.
bool read_host_file(const char* path, String& contents, String& error);

// Creates or replaces the file with the bytes.
bool write_host_file(const char* path, const String& contents, String& error);

// Creates the directory and every missing parent of it ('/' or '\\'
// separate the parts); true when it exists afterwards.
bool make_host_directories(const String& path, String& error);

// Writes the file under a temporary name beside it ("<path>.part") and
// renames it to path only once every byte is written, so that an
// interrupted write never leaves a file at path that looks complete.
bool write_host_file_whole(const char* path, const String& contents, String& error);

// Sets the file's modification (and access) time, in seconds since 1970.
bool set_host_file_time(const char* path, int64_t seconds, String& error);

// Takes away every write permission (the read-only attribute on Windows).
bool make_host_file_read_only(const char* path, String& error);

// The seconds since 1970 of a local date and time on the building machine,
// the inverse of local_date_time. False when the C library cannot convert
// it.
bool seconds_of_local_time(const DateTime& time, int64_t& seconds);

// The file's last modification time in seconds since 1970 (UTC). On
// failure seconds is unchanged.
bool host_file_time(const char* path, int64_t& seconds, String& error);

// The directory part of a host path with its last separator ('/' or '\\'),
// so that a name can be appended directly; empty when there is none.
String host_directory_part(const String& path);

// The file name of a host path without its directory and its last extension
// (a leading dot is part of the name).
String host_file_stem(const String& path);

// True when the path names an existing directory.
bool is_host_directory(const char* path);

// True when the path names an existing regular file.
bool is_host_file(const char* path);

// The names of the regular files in the directory (no subdirectories),
// sorted by their bytes so that every listing of the same directory comes out
// in the same order. On failure names is cleared.
bool list_host_directory(const char* path, Vector<String>& names, String& error);

// The local date and time, on the building machine, of a count of seconds
// since 1970-01-01 00:00:00 UTC; the record with no date set when the C
// library cannot convert it. The archive's file times and the uninstaller's
// time are local times, as the engine compares and sets them, so the
// machine's zone (the TZ variable, where set) decides them: builds with the
// same TZ, TZ=UTC for instance, agree wherever they run.
DateTime local_date_time(int64_t seconds);

// The seconds since 1970 in the environment variable SOURCE_DATE_EPOCH, the
// reproducible-builds convention for "the time this build stands for".
// False, with seconds unchanged, when it is not set or not a number.
bool source_date_epoch(int64_t& seconds);
