// ByteReader and ByteWriter: the byte-stream interfaces and the typed values read and written through them.
#include "core/byte_stream.h"

#include "core/little_endian.h"

#include <string.h>

// Reads width bytes (1, 2, 4 or 8) and assembles them little-endian,
// whatever the byte order of the machine. The buffer starts zeroed because a
// reader is free to leave the bytes of a short read untouched.
static bool read_little_endian(ByteReader& reader, int32_t width, uint64_t& value)
{
    uint8_t bytes[8] = {};
    bool ok = reader.read(bytes, width);
    switch (width) {
    case 1:
        value = bytes[0];
        break;
    case 2:
        value = load_u16_le(bytes);
        break;
    case 4:
        value = load_u32_le(bytes);
        break;
    default:
        value = load_u64_le(bytes);
        break;
    }
    return ok;
}

// One fixed-width value, signed or unsigned, of sizeof(Value) bytes: the
// bytes are assembled unsigned and then converted, so a signed value gets
// its two's-complement meaning.
template <typename Value>
static bool read_value(ByteReader& reader, Value& value)
{
    uint64_t wide;
    bool ok = read_little_endian(reader, (int32_t)sizeof(Value), wide);
    value = (Value)wide;
    return ok;
}

bool ByteReader::read_8(uint8_t& value) { return read_value(*this, value); }
bool ByteReader::read_8(int8_t& value) { return read_value(*this, value); }
bool ByteReader::read_16(uint16_t& value) { return read_value(*this, value); }
bool ByteReader::read_16(int16_t& value) { return read_value(*this, value); }
bool ByteReader::read_32(uint32_t& value) { return read_value(*this, value); }
bool ByteReader::read_32(int32_t& value) { return read_value(*this, value); }
bool ByteReader::read_64(uint64_t& value) { return read_value(*this, value); }
bool ByteReader::read_64(int64_t& value) { return read_value(*this, value); }

bool ByteReader::read_text(String& target)
{
    target.clear();
    char c = 0;
    if (!read(&c, 1))
        return false;
    while (c != 0) {
        target.append(c);
        if (!read(&c, 1))
            break;
    }
    return true;
}

bool ByteReader::read_bytes(String& target, int32_t n)
{
    if (n == 0)
        return true;
    if (n < 0)
        return false;
    int32_t old_length = target.length();
    if (!target.try_extend(n))
        return false;
    if (read(target.data() + old_length, n))
        return true;
    target.set_length(old_length);
    return false;
}

bool ByteWriter::write_text(const char* text)
{
    if (!text)
        return true;
    size_t length = strlen(text);
    if (length > (size_t)All)
        return false;
    return write(text, (int32_t)length);
}

bool ByteWriter::write_8(uint8_t value)
{
    return write(&value, 1);
}

bool ByteWriter::write_16(uint16_t value)
{
    uint8_t bytes[2];
    store_u16_le(bytes, value);
    return write(bytes, 2);
}

bool ByteWriter::write_32(uint32_t value)
{
    uint8_t bytes[4];
    store_u32_le(bytes, value);
    return write(bytes, 4);
}

bool ByteWriter::write_64(uint64_t value)
{
    uint8_t bytes[8];
    store_u64_le(bytes, value);
    return write(bytes, 8);
}

bool ByteWriter::write_terminated_text(const String& text)
{
    return write(text.c_str(), text.length()) && write("", 1);
}
