// Whole-file operations built on File: read, write, append with retries, compare, test for existence.
#pragma once

#include "core/string.h"

#include <stdint.h>

// Opens the file for reading (others may read) and reads all of it into
// contents. Returns the open result; a file that opened but could not be
// read gives OpenLoadFailed. contents is emptied first and stays empty on any
// failure and for an empty file.
int32_t read_file(const char* name, String& contents);

// Creates or replaces the file and writes n bytes (nothing when n <= 0).
// True only when every byte was written and the file closed; otherwise a
// file that was created is deleted again and the result is false, with the
// thread's last error telling why. An empty name gives false.
bool write_file(const char* name, const void* bytes, int32_t n);
bool write_file(const char* name, const String& contents);

// The options of append_to_file.
constexpr uint32_t AppendEnsureLineEnd = 1;   // end the file with a line end before the text
constexpr uint32_t AppendNoRetry = 2;         // a failed write is not tried again
constexpr uint32_t AppendMustExist = 4;       // do not create the file

// How often append_to_file tries to write, and how long it waits between.
constexpr int32_t AppendAttempts = 10;
constexpr uint32_t AppendRetryDelay = 100;

// Appends the text (without its 0 byte) to the file, creating the file
// unless AppendMustExist. A failed open, or an empty name, gives false at
// once; a failed write closes the file and starts a new attempt after
// AppendRetryDelay milliseconds, up to AppendAttempts attempts, unless
// AppendNoRetry. A null text only creates or touches the file (and adds the
// line end) and gives true.
bool append_to_file(const char* name, const char* text, uint32_t options);

// The size of the pieces file_matches compares at a time.
constexpr int32_t MatchPiece = 4096;

// True when the file can be opened for reading, its size is n, and its bytes
// equal the given ones.
bool file_matches(const char* name, const void* bytes, int32_t n);

// True when the name can be opened without read and write access, or when
// it exists but is in use by another program. False for an empty name.
bool file_exists(const char* name);
