// ByteOutput: little-endian values appended to a String, the way the archive stores them.
#pragma once

#include "core/string.h"

#include <stdint.h>

// Every value of the archive is written through one of these, so the byte
// order never depends on the host. A text is its bytes and one 0 byte; the
// caller makes sure it holds no 0 byte of its own.
class ByteOutput {
public:
    explicit ByteOutput(String& out) : out_(out) {}

    void put_8(uint8_t value) { out_.append((char)value); }
    void put_16(uint16_t value)
    {
        put_8((uint8_t)value);
        put_8((uint8_t)(value >> 8));
    }
    void put_32(uint32_t value)
    {
        put_16((uint16_t)value);
        put_16((uint16_t)(value >> 16));
    }
    void put_64(uint64_t value)
    {
        put_32((uint32_t)value);
        put_32((uint32_t)(value >> 32));
    }
    void put_text(const String& text)
    {
        out_.append(text);
        out_.append('\0');
    }
    void put_bytes(const void* bytes, int32_t n) { out_.append(bytes, n); }

    int32_t length() const { return out_.length(); }

private:
    String& out_;
};
