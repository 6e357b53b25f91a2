// Whole-file operations built on File: read, write, append with retries, compare, test for existence.
#include "platform/file_functions.h"

#include "core/result.h"
#include "platform/file.h"
#include "platform/platform_time.h"

#include <windows.h>

#include <string.h>

// Reading an existing file while others may also read it (and, since this
// opener does not write, also write it).
static constexpr uint32_t ReadShared = File::OpenExisting | File::NoWrite | File::ShareRead;
// Only to learn whether the file is there: no access, any sharing, closed at once.
static constexpr uint32_t ExistenceTest =
    File::OpenExisting | File::NoRead | File::NoWrite | File::ShareRead | File::ShareWrite | File::CloseAfterOpen;

int32_t read_file(const char* name, String& contents)
{
    contents.clear();
    File file;
    int32_t code = file.open(name, ReadShared);
    if (code != OpenSucceeded || file.size() < 1)
        return code;
    if (!file.read_all(contents)) {
        contents.clear();
        return OpenLoadFailed;
    }
    return code;
}

bool write_file(const char* name, const void* bytes, int32_t n)
{
    File file;
    if (file.open(name, File::CreateAlways) != OpenSucceeded || !file.is_open())
        return false;
    bool written = n <= 0 || file.write(bytes, n);
    if (file.finish() && written)
        return true;
    // A file cut short would pass for the whole one later, so it goes; the
    // thread's last error still names the write's failure for the report.
    uint32_t error = GetLastError();
    ignore(DeleteFileA(name));
    SetLastError(error);
    return false;
}

bool write_file(const char* name, const String& contents)
{
    return write_file(name, contents.c_str(), contents.length());
}

bool append_to_file(const char* name, const char* text, uint32_t options)
{
    uint32_t flags = File::SeekToEnd | ((options & AppendMustExist) ? File::OpenExisting : File::OpenOrCreate);
    for (int32_t attempt = 0; attempt < AppendAttempts; ++attempt) {
        File file;
        if (file.open(name, flags) != OpenSucceeded || !file.is_open())
            return false;
        if (options & AppendEnsureLineEnd)
            ignore(file.ensure_line_end());
        if (!text || file.write_text(text))
            return true;
        if (options & AppendNoRetry)
            return false;
        file.close();
        sleep(AppendRetryDelay);
    }
    return false;
}

bool file_matches(const char* name, const void* bytes, int32_t n)
{
    File file;
    if (file.open(name, ReadShared) != OpenSucceeded || !file.is_open() || file.size() != n)
        return false;
    const char* expected = (const char*)bytes;
    char piece[MatchPiece];
    for (int32_t done = 0; done < n;) {
        int32_t count = n - done < MatchPiece ? n - done : MatchPiece;
        if (!file.read(piece, count) || memcmp(piece, expected + done, (size_t)count) != 0)
            return false;
        done += count;
    }
    return true;
}

bool file_exists(const char* name)
{
    // open treats a missing name as nothing to do and reports success.
    if (!name || !*name)
        return false;
    File file;
    int32_t code = file.open(name, ExistenceTest);
    return code == OpenSucceeded || code == OpenFileInUse;
}
