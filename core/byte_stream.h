// ByteReader and ByteWriter: the byte-stream interfaces and the typed values read and written through them.
#pragma once

#include "core/string.h"

#include <stdint.h>

// The source side of a stream. Implementations supply read; everything else
// is built on it, so every typed read is exactly one call of read with the
// width of its value and returns that call's result. Values on a stream are
// little-endian with no alignment and no gap between them.
//
// The destructor is protected and not virtual: the interface has one
// virtual operation, and nothing is ever destroyed through it.
class ByteReader {
public:
    // Fills count bytes of buffer from the current position and advances
    // the position. True only when all count bytes came from the data.
    virtual bool read(void* buffer, int32_t count) = 0;

    // Fixed-width integers. The variable receives the bytes that were read
    // and zero bytes for those that were not, so a short read at the end of
    // the data leaves the bytes that exist in the low part.
    bool read_8(uint8_t& value);
    bool read_8(int8_t& value);
    bool read_16(uint16_t& value);
    bool read_16(int16_t& value);
    bool read_32(uint32_t& value);
    bool read_32(int32_t& value);
    bool read_64(uint64_t& value);
    bool read_64(int64_t& value);

    // Empties the target, then appends bytes one at a time up to (not
    // including) a 0 byte. False, with the target empty, only when not even
    // the first byte could be read; a text cut off by the end of the data
    // keeps the bytes read so far and gives true.
    bool read_text(String& target);

    // Appends n raw bytes to the target with one read. When that read fails,
    // or the target cannot grow by n bytes, the target keeps its old length
    // and the result is false. n == 0 reads nothing and gives true; n < 0
    // reads nothing and gives false.
    bool read_bytes(String& target, int32_t n);

    // One read of exactly size bytes into a fixed-size record (the date-time
    // record, a reserved block) whose in-memory layout is its stream layout.
    bool read_block(void* target, int32_t size) { return read(target, size); }

protected:
    ~ByteReader() {}
};

// The sink side of a stream. Implementations supply write.
class ByteWriter {
public:
    // Stores count bytes at the current position and advances it. True when
    // all bytes were stored.
    virtual bool write(const void* bytes, int32_t count) = 0;

    // Fixed-width integers, little-endian, each with exactly one call of
    // write, whose result they give. Signed values are passed converted.
    bool write_8(uint8_t value);
    bool write_16(uint16_t value);
    bool write_32(uint32_t value);
    bool write_64(uint64_t value);

    // Writes the bytes of a C text without its terminating 0 byte. A null
    // text writes nothing and gives true.
    bool write_text(const char* text);

    // Writes the bytes of the text and one 0 byte after them: the form in
    // which read_text reads it back. The caller makes sure the text holds no
    // 0 byte of its own.
    bool write_terminated_text(const String& text);

protected:
    ~ByteWriter() {}
};
