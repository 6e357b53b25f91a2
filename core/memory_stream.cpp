// MemoryStream: a readable and writable byte stream over a buffer of its own.
#include "core/memory_stream.h"

#include <string.h>

bool MemoryStream::read(void* buffer, int32_t count)
{
    if (count == 0)
        return true;
    if (!buffer || count < 0)
        return false;
    // Computed in 64 bits: after skip the position may lie anywhere, and
    // position + count must not overflow.
    int64_t length = buffer_.length();
    int64_t start = position_;
    int64_t available = 0;
    if (start >= 0 && start < length)
        available = length - start < count ? length - start : count;
    if (available > 0)
        memcpy(buffer, buffer_.data() + start, (size_t)available);
    if (available < count)
        memset((char*)buffer + available, 0, (size_t)(count - available));
    skip(count);
    return available == count;
}

bool MemoryStream::write(const void* bytes, int32_t count)
{
    if (count == 0)
        return true;
    if (count < 0 || !bytes)
        return false;
    char* target = reserve(count);
    if (!target)
        return false;
    memcpy(target, bytes, (size_t)count);
    return true;
}

char* MemoryStream::reserve(int32_t count)
{
    if (count < 0 || position_ < 0 || count > All - position_)
        return nullptr;
    int32_t start = position_;
    int32_t end = start + count;
    int32_t old_length = buffer_.length();
    if (end > old_length) {
        buffer_.set_length(end);
        // Bytes between the old end and a position left past it by a read
        // would otherwise be whatever the allocator handed out.
        if (start > old_length)
            memset(buffer_.data() + old_length, 0, (size_t)(start - old_length));
    }
    position_ = end;
    char* data = buffer_.data();
    return data ? data + start : nullptr;
}

bool MemoryStream::copy_back(int32_t source_offset, int32_t count)
{
    if (source_offset < 0 || count <= 0 || position_ < 0 || position_ > buffer_.length())
        return false;
    if (source_offset > position_ - count)
        return false;
    char* target = reserve(count);
    if (!target)
        return false;
    // The source is read through the buffer after reserve, which may have
    // moved it.
    memcpy(target, buffer_.data() + source_offset, (size_t)count);
    return true;
}

void MemoryStream::skip(int32_t count)
{
    // Unsigned arithmetic: a wrap is the caller's business, not undefined behaviour.
    position_ = (int32_t)((uint32_t)position_ + (uint32_t)count);
}

bool MemoryStream::seek(int32_t new_position)
{
    if (new_position < 0 || new_position > buffer_.length())
        return false;
    position_ = new_position;
    return true;
}

bool MemoryStream::seek_from_end(int32_t delta)
{
    int64_t target = (int64_t)buffer_.length() + delta;
    if (target < 0 || target > buffer_.length())
        return false;
    return seek((int32_t)target);
}

void MemoryStream::truncate_at_position()
{
    if (position_ >= 0 && position_ < buffer_.length())
        buffer_.set_length(position_);
}

void MemoryStream::reset()
{
    buffer_.clear();
    position_ = 0;
}
