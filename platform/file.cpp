// File: one open platform file as a byte stream, with readable failure texts and an optional in-memory image.
#include "platform/file.h"

#include "core/fatal.h"
#include "core/result.h"
#include "platform/path.h"
#include "platform/platform_time.h"
#include "platform/system_error.h"
#include "platform/system_paths.h"

#include <string.h>
#include <windows.h>

static const char* const OpenResultTexts[] = {
    "The file was successfully opened.",
    "An unknown error occurred.",
    "The filename is invalid.",
    "The file was not found.",
    "The directory does not exist.",
    "The file is locked by another application.",
    "Failed to read the file into memory.",
    "Too many files are already open.",
    "An invalid parameter was used.",
    "The file already exists.",
};

const char* open_result_text(int32_t code)
{
    if (code < 0 || code > OpenFileExists)
        code = OpenUnknownError;
    return OpenResultTexts[code];
}

// The open result for a platform error number; the few the program tells
// apart, everything else unknown.
static int32_t open_result_for(DWORD platform_error)
{
    switch (platform_error) {
    case ERROR_INVALID_NAME: return OpenInvalidName;
    case ERROR_FILE_NOT_FOUND: return OpenFileNotFound;
    case ERROR_PATH_NOT_FOUND: return OpenDirectoryNotFound;
    case ERROR_SHARING_VIOLATION: return OpenFileInUse;
    case ERROR_TOO_MANY_OPEN_FILES: return OpenTooManyFiles;
    case ERROR_INVALID_PARAMETER: return OpenInvalidParameter;
    case ERROR_FILE_EXISTS: return OpenFileExists;
    default: return OpenUnknownError;
    }
}

static bool is_temporary_resolution(uint32_t resolution)
{
    return resolution == File::TempInTempDirectory || resolution == File::TempInNamedDirectory
        || resolution == File::TempBesideName;
}

// The name a file is opened under. The temporary-file resolutions have the
// platform create the file, which is what makes the name unique; an empty
// result (no file could be created) makes the open fail.
static String resolve_name(const char* name, uint32_t resolution)
{
    switch (resolution) {
    case File::TempInTempDirectory: return temp_file_name(String());
    case File::TempInNamedDirectory: return temp_file_name(String(name));
    case File::TempBesideName: return temp_file_name(directory_part(String(name)));
    case File::NameInTempDirectory: return join_path(String(temp_directory()), String(name));
    default: return String(name);
    }
}

static DWORD platform_disposition(uint32_t creation)
{
    static const DWORD Dispositions[4] = { OPEN_ALWAYS, OPEN_EXISTING, CREATE_NEW, CREATE_ALWAYS };
    return Dispositions[creation & File::CreationMask];
}

// Sharing as asked for, widened so that an opener that cannot read does not
// keep others from writing alone, and one that cannot write not from reading
// alone.
static DWORD platform_sharing(uint32_t flags, bool can_read, bool can_write)
{
    uint32_t sharing = flags & (File::ShareRead | File::ShareWrite);
    if (!can_read && (sharing & File::ShareWrite))
        sharing |= File::ShareRead;
    if (!can_write && (sharing & File::ShareRead))
        sharing |= File::ShareWrite;
    return ((sharing & File::ShareRead) ? FILE_SHARE_READ : 0)
        | ((sharing & File::ShareWrite) ? FILE_SHARE_WRITE : 0);
}

// Opens the resolved name, retrying as the flags allow: RetryOnce waits once
// after the first failure of any kind; a sharing violation is retried until
// InUseRetries failures have been counted, the RetryOnce wait included.
// Returns the platform handle, or INVALID_HANDLE_VALUE with the platform
// error in last_error.
static HANDLE open_with_retries(const String& name, DWORD access, DWORD sharing, DWORD disposition,
                                uint32_t attributes, uint32_t flags, DWORD& last_error)
{
    int32_t retries = 0;
    bool waited_once = false;
    for (;;) {
        HANDLE handle = CreateFileA(name.c_str(), access, sharing, nullptr, disposition, attributes, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return handle;
        last_error = GetLastError();
        if ((flags & File::RetryOnce) && !waited_once) {
            waited_once = true;
            ++retries;
            sleep(File::RetryOnceDelay);
            continue;
        }
        if (last_error != ERROR_SHARING_VIOLATION || (flags & File::NoInUseRetry) || retries >= File::InUseRetries)
            return INVALID_HANDLE_VALUE;
        ++retries;
        sleep(File::InUseRetryDelay);
    }
}

int32_t File::open(const char* name, uint32_t flags, uint32_t attributes)
{
    close();
    name_.clear();
    uint32_t resolution = flags & NameMask;
    if ((!name || !*name) && resolution != TempInTempDirectory)
        return OpenSucceeded;
    can_read_ = could_read_ = (flags & NoRead) == 0;
    can_write_ = could_write_ = (flags & NoWrite) == 0;
    DWORD access = (can_read_ ? GENERIC_READ : 0) | (can_write_ ? GENERIC_WRITE : 0);
    DWORD sharing = platform_sharing(flags, can_read_, can_write_);
    name_ = resolve_name(name, resolution);
    uint32_t creation = is_temporary_resolution(resolution) ? CreateAlways : (flags & CreationMask);
    DWORD last_error = 0;
    HANDLE handle = open_with_retries(name_, access, sharing, platform_disposition(creation), attributes,
                                      flags, last_error);
    if (handle == INVALID_HANDLE_VALUE) {
        close();
        int32_t code = open_result_for(last_error);
        error_ = open_result_text(code);
        return code;
    }
    handle_ = handle;
    return finish_open(flags);
}

// The steps after the handle exists: loading, positioning at the end, and
// closing again for a file that was only to be created or tested.
int32_t File::finish_open(uint32_t flags)
{
    if ((flags & LoadIntoMemory) && !load_into_memory()) {
        close();
        error_ = open_result_text(OpenLoadFailed);
        return OpenLoadFailed;
    }
    if (flags & SeekToEnd)
        ignore(seek_from_end(0));
    if (flags & CloseAfterOpen)
        close();
    return OpenSucceeded;
}

int32_t File::open_or_report(const char* name, uint32_t flags, uint32_t attributes)
{
    int32_t code = open(name, flags, attributes);
    if (code == OpenSucceeded)
        return code;
    error_ = open_result_text(code);
    if (flags & Required)
        fatal_errorf("Failed to open required file:\r\n%s\r\n\r\n%s", name_.c_str(), open_result_text(code));
    return code;
}

void File::close()
{
    ignore(finish());
}

bool File::finish()
{
    bool written = true;
    if (in_memory_) {
        bool changed = dirty_;
        in_memory_ = false;
        dirty_ = false;
        if (changed)
            written = write_back_image();
        memory_.reset();
    }
    for (FileLock* lock = locks_.top(); lock; lock = locks_.top()) {
        if (handle_)
            ignore(UnlockFile(handle_, lock->offset, 0, lock->length, 0));
        locks_.discard_top();
    }
    if (handle_ && handle_ != INVALID_HANDLE_VALUE && !CloseHandle(handle_))
        written = false;
    handle_ = nullptr;
    positions_.clear();
    can_read_ = can_write_ = could_read_ = could_write_ = false;
    written_ = false;
    return written;
}

// Writes the whole image over the file through the handle and cuts the file
// after it. Called with in_memory_ already cleared, so that seek, write and
// truncate reach the handle.
bool File::write_back_image()
{
    const String& image = memory_.buffer();
    return seek(0) && write(image.c_str(), image.length()) && truncate();
}

// Takes the platform's text for the thread's last error; a failure that
// left no error number gets the unknown-error text.
void File::set_platform_error()
{
    const char* text = system_error_text();
    error_ = *text ? text : open_result_text(OpenUnknownError);
}

bool File::read(void* buffer, int32_t n)
{
    if (n == 0)
        return true;
    if (n < 0) {
        error_.format("Illegal block size %d", n);
        return false;
    }
    if (!buffer) {
        error_ = "NULL block pointer";
        return false;
    }
    if (!can_read_) {
        error_ = "Read access denied";
        return false;
    }
    if (in_memory_) {
        if (memory_.read(buffer, n))
            return true;
        error_ = "Read past end of file";
        return false;
    }
    if (!handle_) {
        error_ = "File not open";
        return false;
    }
    return read_from_handle(buffer, n);
}

bool File::read_from_handle(void* buffer, int32_t n)
{
    DWORD got = 0;
    if (!ReadFile(handle_, buffer, (DWORD)n, &got, nullptr)) {
        set_platform_error();
        return false;
    }
    if (got < (DWORD)n) {
        error_ = "Read past end of file";
        return false;
    }
    return true;
}

bool File::write(const void* bytes, int32_t n)
{
    if (n == 0)
        return true;
    if (n < 0) {
        error_ = "Illegal block size";
        return false;
    }
    if (!bytes) {
        error_ = "NULL block pointer";
        return false;
    }
    if (!can_write_) {
        error_ = "Write access denied";
        return false;
    }
    if (in_memory_) {
        if (!memory_.write(bytes, n)) {
            error_ = "Not enough memory";
            return false;
        }
        dirty_ = true;
        return true;
    }
    if (!handle_) {
        error_ = "File not open";
        return false;
    }
    return write_to_handle((const char*)bytes, n);
}

// Large blocks go out in pieces so that no single platform call has to move
// a whole payload file.
bool File::write_to_handle(const char* bytes, int32_t n)
{
    while (n > 0) {
        DWORD piece = n < WritePiece ? (DWORD)n : (DWORD)WritePiece;
        DWORD written = 0;
        if (!WriteFile(handle_, bytes, piece, &written, nullptr)) {
            set_platform_error();
            return false;
        }
        if (written != piece) {
            error_ = "Not all data could be written";
            return false;
        }
        bytes += piece;
        n -= (int32_t)piece;
    }
    written_ = true;
    if (flush_each_write_)
        flush();
    return true;
}

String File::read_text()
{
    String text;
    char chunk[1024];
    int32_t remaining = size() - position();
    while (remaining > 0) {
        int32_t n = remaining < (int32_t)sizeof chunk ? remaining : (int32_t)sizeof chunk;
        if (!read(chunk, n))
            break;
        remaining -= n;
        const char* zero = (const char*)memchr(chunk, 0, (size_t)n);
        if (zero) {
            int32_t used = (int32_t)(zero - chunk);
            text.append(chunk, used);
            // Back to just after the 0 byte, which is consumed.
            ignore(seek(position() - (n - used - 1)));
            break;
        }
        text.append(chunk, n);
    }
    return text;
}

int32_t File::size()
{
    if (in_memory_)
        return memory_.length();
    if (!handle_)
        return -1;
    return (int32_t)GetFileSize(handle_, nullptr);
}

int32_t File::position()
{
    if (in_memory_)
        return memory_.position();
    if (!handle_)
        return -1;
    return (int32_t)SetFilePointer(handle_, 0, nullptr, FILE_CURRENT);
}

// Every failed seek names its reason, like every other failed operation.
bool File::seek_result(bool moved, int32_t offset)
{
    if (!moved)
        error_.format("Illegal file position %d", offset);
    return moved;
}

bool File::seek(int32_t offset)
{
    if (in_memory_)
        return seek_result(memory_.seek(offset), offset);
    if (!handle_) {
        error_ = "File not open";
        return false;
    }
    return seek_result(SetFilePointer(handle_, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER, offset);
}

bool File::seek_from_end(int32_t delta)
{
    if (in_memory_)
        return seek_result(memory_.seek_from_end(delta), delta);
    if (!handle_) {
        error_ = "File not open";
        return false;
    }
    return seek_result(SetFilePointer(handle_, delta, nullptr, FILE_END) != INVALID_SET_FILE_POINTER, delta);
}

void File::push_position()
{
    positions_.push(position());
}

bool File::push_position_and_seek(int32_t offset)
{
    push_position();
    return seek(offset);
}

void File::pop_position()
{
    if (!positions_.is_empty())
        ignore(seek(positions_.pop()));
}

bool File::read_at(int32_t offset, void* buffer, int32_t n)
{
    bool ok = push_position_and_seek(offset);
    if (ok)
        ok = read(buffer, n);
    else
        error_.format("Illegal file position %d", offset);
    pop_position();
    return ok;
}

bool File::read_tail(void* buffer, int32_t n)
{
    if (!is_open()) {
        error_ = "File not open";
        return false;
    }
    int32_t length = size();
    if (n <= 0 || n > length) {
        error_.format("Illegal block size %d", n);
        return false;
    }
    return read_at(length - n, buffer, n);
}

bool File::read_block_at(String& target, int32_t offset, int32_t n)
{
    int32_t length = size();
    if (!is_open()) {
        target.clear();
        error_ = "File not open";
        return false;
    }
    if (offset < 0 || n < 0 || offset > length - n) {
        target.clear();
        error_ = "Read past end of file";
        return false;
    }
    if (!target.try_set_length(n)) {
        target.clear();
        error_ = "Not enough memory";
        return false;
    }
    if (n > 0 && !read_at(offset, target.data(), n)) {
        target.clear();
        return false;
    }
    return true;
}

bool File::ends_with_line_end()
{
    char last = 0;
    return read_tail(&last, 1) && (last == '\r' || last == '\n');
}

bool File::ensure_line_end()
{
    if (!is_open() || ends_with_line_end())
        return true;
    return write("\r\n", 2);
}

bool File::truncate()
{
    if (!can_write_) {
        error_ = "Write access denied";
        return false;
    }
    if (in_memory_) {
        memory_.truncate_at_position();
        dirty_ = true;
        return true;
    }
    if (!handle_) {
        error_ = "File not open";
        return false;
    }
    if (!SetEndOfFile(handle_)) {
        set_platform_error();
        return false;
    }
    return true;
}

bool File::replace_contents(const String& text)
{
    return seek(0) && write_string(text) && truncate();
}

bool File::read_all(String& target)
{
    if (!is_open()) {
        target.clear();
        error_ = "File not open";
        return false;
    }
    return read_block_at(target, 0, size());
}

bool File::load_into_memory()
{
    if (in_memory_)
        return true;
    if (!handle_) {
        error_ = "File not open";
        return false;
    }
    int32_t start = position();
    memory_.reset();
    if (!read_all(memory_.buffer())) {
        memory_.reset();
        return false;
    }
    in_memory_ = true;
    dirty_ = false;
    ignore(memory_.seek(start));
    return true;
}

void File::flush()
{
    if (handle_)
        ignore(FlushFileBuffers(handle_));
}

bool File::set_time(const DateTime& local_time)
{
    if (!handle_) {
        error_ = "File not open";
        return false;
    }
    FILETIME local;
    FILETIME universal;
    if (!to_file_time(local_time, &local) || !LocalFileTimeToFileTime(&local, &universal)) {
        error_ = "Invalid date and time";
        return false;
    }
    // Writes of this handle still in the system's buffers would stamp the
    // file again when they reach the disk; a handle that wrote nothing has
    // none, and flushing it would cost a disk synchronisation per file.
    if (written_)
        flush();
    if (!SetFileTime(handle_, nullptr, nullptr, &universal)) {
        set_platform_error();
        return false;
    }
    return true;
}

bool File::lock(uint32_t offset, uint32_t length)
{
    if (!handle_) {
        error_ = "File not open";
        return false;
    }
    if (!LockFile(handle_, offset, 0, length, 0)) {
        set_platform_error();
        return false;
    }
    FileLock range;
    range.offset = offset;
    range.length = length;
    locks_.push(range);
    return true;
}
