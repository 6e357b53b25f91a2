// File: one open platform file as a byte stream, with readable failure texts and an optional in-memory image.
#pragma once

#include "core/byte_stream.h"
#include "core/date_time.h"
#include "core/memory_stream.h"
#include "core/stack.h"
#include "core/string.h"

#include <stdint.h>

// A locked byte range of a file, released when the file is closed.
struct FileLock {
    uint32_t offset = 0;
    uint32_t length = 0;
};

// The results of File::open. Their texts (open_result_text) also become the
// file's error text after a failed open.
enum OpenResult : int32_t {
    OpenSucceeded = 0,
    OpenUnknownError = 1,
    OpenInvalidName = 2,
    OpenFileNotFound = 3,
    OpenDirectoryNotFound = 4,
    OpenFileInUse = 5,
    OpenLoadFailed = 6,
    OpenTooManyFiles = 7,
    OpenInvalidParameter = 8,
    OpenFileExists = 9
};

// The text of an open result; codes outside 0-9 read as OpenUnknownError.
const char* open_result_text(int32_t code);

// The platform's attribute for an ordinary file, which the program always
// passes when it creates one.
constexpr uint32_t NormalFileAttribute = 0x80;

// The system's one way to read and write files. A File is constructed
// closed, is normally opened, used and destroyed within one function, and
// closes itself when destroyed, writing back a changed in-memory image.
// Every failing operation leaves a human-readable text in error(); none ends
// the program except open_or_report with the Required flag.
//
// Positions and sizes are 32-bit: the program never handles a file of 2 GB
// or more.
class File : public ByteReader, public ByteWriter {
public:
    // The flag word of open. The low two bits choose the creation mode.
    static constexpr uint32_t OpenOrCreate = 0;
    static constexpr uint32_t OpenExisting = 1;
    static constexpr uint32_t CreateNew = 2;       // fails when the file exists
    static constexpr uint32_t CreateAlways = 3;    // replaces an existing file
    static constexpr uint32_t CreationMask = 0x3;
    static constexpr uint32_t NoRead = 0x8;
    static constexpr uint32_t NoWrite = 0x10;
    static constexpr uint32_t Required = 0x20;          // open_or_report: a failure is fatal
    static constexpr uint32_t RetryOnce = 0x40;         // any failure: wait 150 ms, try again
    static constexpr uint32_t LoadIntoMemory = 0x80;
    static constexpr uint32_t ShareRead = 0x100;
    static constexpr uint32_t ShareWrite = 0x200;
    static constexpr uint32_t SeekToEnd = 0x400;
    static constexpr uint32_t CloseAfterOpen = 0x800;   // create or test only
    static constexpr uint32_t NoInUseRetry = 0x1000;
    // The three-bit name-resolution field. The three temporary-file
    // resolutions create a new uniquely named file and force CreateAlways.
    static constexpr uint32_t NameMask = 0xE0000000;
    static constexpr uint32_t NameAsGiven = 0;
    static constexpr uint32_t TempInTempDirectory = 0x20000000;    // the name is not used
    static constexpr uint32_t TempInNamedDirectory = 0x40000000;   // the name is a directory
    static constexpr uint32_t TempBesideName = 0x80000000;         // in the name's directory
    static constexpr uint32_t NameInTempDirectory = 0xC0000000;

    // A sharing violation is retried this often, InUseRetryDelay apart,
    // unless NoInUseRetry is given; RetryOnce waits RetryOnceDelay first.
    static constexpr int32_t InUseRetries = 5;
    static constexpr uint32_t InUseRetryDelay = 100;
    static constexpr uint32_t RetryOnceDelay = 150;
    // The largest piece one platform write call is given.
    static constexpr int32_t WritePiece = 1048576;

    File() {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    // Closes any open file, then opens the name as the flags say and returns
    // an OpenResult. With a null or empty name nothing is opened and the
    // result is 0, unless the flags ask for TempInTempDirectory. attributes
    // are the platform's attributes for a created file. On failure error()
    // holds the result's text.
    int32_t open(const char* name, uint32_t flags, uint32_t attributes = NormalFileAttribute);
    int32_t open(const String& name, uint32_t flags, uint32_t attributes = NormalFileAttribute)
    {
        return open(name.c_str(), flags, attributes);
    }
    // open; with Required, a failure shows "Failed to open required
    // file:\r\n<name>\r\n\r\n<text>" as a fatal error and ends the program.
    int32_t open_or_report(const char* name, uint32_t flags, uint32_t attributes = NormalFileAttribute);

    // Writes a changed in-memory image back, releases the locks, closes the
    // handle, forgets the saved positions and clears the access flags. The
    // name and the error text stay.
    void close();
    // close, answering whether the changed image was written back and the
    // system closed the handle, which is when buffered writes reach the disk.
    [[nodiscard]] bool finish();
    // A handle is open or the file is held in memory.
    bool is_open() const { return handle_ != nullptr || in_memory_; }

    // The ByteReader operation. n == 0 gives true; a negative n, a null
    // buffer, no read access, a closed file, a platform failure or fewer
    // than n bytes left give false with the reason in error(). The bytes of
    // the buffer beyond what was read are undefined.
    bool read(void* buffer, int32_t n) override;
    // The ByteWriter operation. n == 0 gives true; a negative n, null bytes,
    // no write access, a closed file or a platform failure give false.
    bool write(const void* bytes, int32_t n) override;
    bool write_string(const String& text) { return write(text.c_str(), text.length()); }

    // The bytes from the position up to a 0 byte (which is consumed but not
    // included) or the end of the file.
    using ByteReader::read_text;
    String read_text();

    // The size in bytes; -1 when the file is not open. The position is kept.
    int32_t size();
    // The current position; -1 when the file is not open.
    int32_t position();
    // Move to offset from the start, or to size() + delta. False when the
    // file is not open or the position is refused (in memory: outside 0 to
    // the image's length).
    bool seek(int32_t offset);
    bool seek_from_end(int32_t delta);
    // Saved positions: pop_position returns to the newest saved position and
    // does nothing when none is saved.
    void push_position();
    bool push_position_and_seek(int32_t offset);
    void pop_position();

    // Reads n bytes at offset and returns to the current position, also when
    // the read fails.
    bool read_at(int32_t offset, void* buffer, int32_t n);
    // The last n bytes; false unless the file is open and 0 < n <= size().
    bool read_tail(void* buffer, int32_t n);
    // Sizes target to n and fills it with the n bytes at offset. Requires
    // offset >= 0, n >= 0 and offset + n <= size(); otherwise, or when the
    // read fails, the target is cleared and the result is false.
    bool read_block_at(String& target, int32_t offset, int32_t n);
    // Whether the last byte is CR or LF; false for an empty or closed file.
    bool ends_with_line_end();
    // Writes "\r\n" at the position when the file is open and its last byte
    // is neither CR nor LF (an empty file gets one too). False only when
    // that write fails.
    bool ensure_line_end();
    // Cuts the file (or the in-memory image) at the position. False without
    // write access or when the platform refuses.
    bool truncate();
    // Seek to 0, write the text, truncate there.
    bool replace_contents(const String& text);
    // Sizes target to size() and fills it with the whole file, keeping the
    // position. False, with the target cleared, when the file is not open or
    // the read fails.
    bool read_all(String& target);
    // Reads the whole file into memory; from then on reads, writes, seeks,
    // size and truncate work on the image, and close writes a changed image
    // back. The position is carried over. A file already in memory keeps its
    // image and gives true.
    bool load_into_memory();
    // Asks the platform to write its buffers for the handle.
    void flush();
    // Sets the last-write time from a local date and time: converted to the
    // platform's UTC file time, the handle flushed when it wrote, then the
    // time set. The creation and access times stay. False when the file has
    // no handle or the platform refuses the time.
    bool set_time(const DateTime& local_time);
    // Locks n bytes at offset against other openers and records the range,
    // to be unlocked (newest first) on close. False, with nothing recorded,
    // when the file has no handle or the platform refuses.
    bool lock(uint32_t offset, uint32_t length);

    const String& name() const { return name_; }
    const String& error() const { return error_; }
    bool in_memory() const { return in_memory_; }
    bool dirty() const { return dirty_; }
    bool can_read() const { return can_read_; }
    bool can_write() const { return can_write_; }
    void set_flush_each_write(bool on) { flush_each_write_ = on; }
    // The image of the in-memory mode.
    const MemoryStream& memory() const { return memory_; }

private:
    void* resolve_and_create(const char* name, uint32_t flags, uint32_t attributes);
    int32_t finish_open(uint32_t flags);
    bool read_from_handle(void* buffer, int32_t n);
    bool write_to_handle(const char* bytes, int32_t n);
    bool write_back_image();
    void set_platform_error();
    bool seek_result(bool moved, int32_t offset);

    // The fields, in this order. The handle is null when no file is open.
    void* handle_ = nullptr;
    String name_;
    Stack<int> positions_;
    MemoryStream memory_;
    bool in_memory_ = false;
    bool dirty_ = false;
    bool flush_each_write_ = false;
    bool can_read_ = false;
    bool can_write_ = false;
    bool could_read_ = false;
    bool could_write_ = false;
    bool written_ = false;      // this handle wrote since it was opened
    String error_;
    Stack<FileLock> locks_;
};
