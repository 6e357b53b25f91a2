// MemoryStream: a readable and writable byte stream over a buffer of its own.
#pragma once

#include "core/byte_stream.h"
#include "core/string.h"

#include <stdint.h>

// The bytes live in a String whose length is the length of the data; the
// position is the next byte to read or write. After every operation except
// skip, 0 <= position <= length, with one exception: a read past the end
// still advances the position by its full count, so the position then lies
// past the end. Writing there first fills the gap with zero bytes.
class MemoryStream : public ByteReader, public ByteWriter {
public:
    MemoryStream() {}

    // Count 0 gives true and does nothing; a null buffer or a negative count
    // gives false and does nothing. Otherwise copies the bytes that exist at
    // the position, fills the rest of the buffer with zero bytes (all of it
    // when the position is at or past the end), advances the position by
    // count, and gives true only when all count bytes existed.
    bool read(void* buffer, int32_t count) override;

    // Count 0 gives true; a negative count, null bytes or a negative
    // position give false. Otherwise reserves count bytes at the position
    // and copies the bytes there.
    bool write(const void* bytes, int32_t count) override;

    // Advances the position by count and makes the buffer at least as long
    // as the new position (it never shrinks), returning the address of the
    // count reserved bytes for writing in place; they are undefined until
    // written. The address is valid until the buffer next grows. Null, with
    // nothing changed, for a negative count, a negative position or a new
    // position beyond All; also null when count is 0 and the buffer is empty.
    char* reserve(int32_t count);

    // Appends, at the position, count bytes copied from source_offset
    // earlier in the buffer. Requires source_offset >= 0, count > 0,
    // source_offset + count <= position and 0 <= position <= length, so the
    // source and the destination never overlap; otherwise false and nothing
    // changes.
    bool copy_back(int32_t source_offset, int32_t count);

    // Moves the position by count without any check.
    void skip(int32_t count);

    // Accepts 0 <= new_position <= length; otherwise false and the position
    // is unchanged.
    bool seek(int32_t new_position);
    bool seek_from_end(int32_t delta);

    // Cuts the buffer at the position; nothing happens when the position is
    // negative or at or past the end.
    void truncate_at_position();

    // Position 0 and an empty buffer.
    void reset();

    int32_t position() const { return position_; }
    int32_t length() const { return buffer_.length(); }

    // The data itself, for callers that fill or take over the whole buffer.
    // Changing its length does not move the position.
    String& buffer() { return buffer_; }
    const String& buffer() const { return buffer_; }

private:
    String buffer_;
    int32_t position_ = 0;
};
