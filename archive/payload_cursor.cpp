// The bounded reads of PayloadCursor.
#include "archive/payload_cursor.h"

#include "core/little_endian.h"

#include <string.h>

// Walks a borrowed run of bytes with one offset that stays within 0 to the size. Fixed-length
// reads go through take, which checks the bound before moving; read_text looks for its own
// terminator.
PayloadCursor payload_cursor;

void PayloadCursor::set(const void* start, int32_t size)
{
    bool usable = start && size > 0;
    start_ = usable ? (const char*)start : nullptr;
    size_ = usable ? size : 0;
    offset_ = 0;
}

bool PayloadCursor::seek(int32_t offset)
{
    if (offset < 0 || offset > size_)
        return false;
    offset_ = offset;
    return true;
}

const char* PayloadCursor::take(int32_t n)
{
    // Comparing n with what remains, instead of adding it to the offset, cannot overflow: at
    // offset 90 of 100, 11 is refused.
    if (n < 0 || n > remaining())
        return nullptr;
    const char* at = start_ + offset_;
    offset_ += n;
    return at;
}

bool PayloadCursor::read_32(uint32_t& value)
{
    value = 0;
    const char* at = take(4);
    if (!at)
        return false;
    value = load_u32_le(at);
    return true;
}

bool PayloadCursor::read_32(int32_t& value)
{
    uint32_t raw = 0;
    bool ok = read_32(raw);
    // The bits are kept, so FFFFFFFF reads as -1 and callers check the sign.
    value = (int32_t)raw;
    return ok;
}

bool PayloadCursor::read_bytes(String& target, int32_t n)
{
    if (n < 0 || n > remaining())
        return false;
    target.append(take(n), n);
    return true;
}

const char* PayloadCursor::read_text()
{
    if (remaining() < 1)
        return nullptr;
    const char* at = start_ + offset_;
    const char* end = (const char*)memchr(at, 0, (size_t)remaining());
    if (!end)
        return nullptr;
    // The extra 1 steps over the 0 byte: "abc" at offset 10 leaves the offset at 14.
    offset_ += (int32_t)(end - at) + 1;
    return at;
}

bool PayloadCursor::read_time(DateTime& time)
{
    const char* at = take((int32_t)sizeof(DateTime));
    if (!at) {
        time.clear();
        return false;
    }
    memcpy(&time, at, sizeof(DateTime));
    return true;
}
