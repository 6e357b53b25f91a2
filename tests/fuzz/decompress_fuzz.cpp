// Fuzzes the codec's decoder and compares it with a plain bit-by-bit decoder of the same format.
#include "archive/codec.h"

#include "core/memory.h"
#include "core/string.h"
#include "tests/fuzz/large_output.h"

#include <new>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// The library replaces the global operator new and delete; the fuzzing engine
// also allocates with the nothrow forms, which must then come from the same
// heap as the delete that releases them.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }

namespace {

// The format read one bit at a time, with none of the decoder's shortcuts:
// a bit past the end reads as 0 and is counted, so that a token which needed
// bits the stream lacks leaves the position beyond the end.
class PlainDecoder {
public:
    PlainDecoder(const uint8_t* stream, uint64_t bytes) : stream_(stream), end_(bytes * 8) {}

    bool decode(uint8_t* out, uint64_t size)
    {
        uint64_t made = 0;
        while (made < size) {
            if (!bit()) {
                uint64_t count = number(2, 2) + 1;
                if (count > size - made)
                    return false;
                for (uint64_t i = 0; i < count; ++i)
                    out[made + i] = (uint8_t)field(8);
                made += count;
            } else if (!bit()) {
                uint64_t length = number(2, 1) + 4;
                uint64_t distance = number(12, 2) + 4;
                if (distance > made || length > distance || length > size - made)
                    return false;
                for (uint64_t i = 0; i < length; ++i)
                    out[made + i] = out[made - distance + i];
                made += length;
            } else {
                uint8_t value = (uint8_t)field(8);
                uint64_t count = number(1, 1) + 3;
                if (count > size - made)
                    return false;
                memset(out + made, value, (size_t)count);
                made += count;
            }
            if (pos_ > end_)
                return false;
        }
        return true;
    }

private:
    uint64_t bit()
    {
        uint64_t b = pos_ < end_ ? (uint64_t)(stream_[pos_ / 8] >> (pos_ % 8) & 1) : 0;
        ++pos_;
        return b;
    }
    uint64_t field(uint64_t width)
    {
        uint64_t v = 0;
        for (uint64_t i = 0; i < width; ++i)
            v |= bit() << i;
        return v;
    }
    uint64_t number(uint64_t base, uint64_t step)
    {
        if (end_ < pos_ + 2) {
            pos_ = end_ + 1;
            return 0;
        }
        uint64_t k = 0;
        while (pos_ < end_ && bit())
            ++k;
        uint64_t width = k >= 32 ? 32 : base + k * step;
        return field(width > 32 ? 32 : width);
    }

    const uint8_t* stream_;
    uint64_t end_;
    uint64_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    int32_t want = -1;
    if (size >= 8)
        memcpy(&want, data + 4, 4);
    if (want > LargestOutput)
        return 0;

    // The decoder reads a private copy, so that a read outside the input is
    // caught even where the fuzzer's buffer would allow it.
    char* input = (char*)memory_allocate(size ? size : 1);
    memcpy(input, data, size);
    char* out = input;
    int32_t out_size = (int32_t)size;
    bool ok = decompress(out, out_size);

    bool plain_ok = false;
    uint8_t* plain = nullptr;
    uint32_t magic = 0;
    if (size >= 8)
        memcpy(&magic, data, 4);
    if (size >= 8 && magic == CodecMagic && want >= 0) {
        plain = (uint8_t*)memory_allocate((size_t)want + 1);
        plain_ok = PlainDecoder(data + 8, size - 8).decode(plain, (uint64_t)want);
    }
    if (ok != plain_ok)
        abort();
    if (ok) {
        if (out == input || out_size != want || memcmp(out, plain, (size_t)want) != 0 || out[want] != 0)
            abort();
        memory_free(out);
    } else if (out != input || out_size != (int32_t)size) {
        abort();
    }

    // The String form must agree.
    String block(input, (int32_t)size);
    bool string_ok = decompress(block);
    if (string_ok != ok || (ok && (block.length() != want || memcmp(block.c_str(), plain, (size_t)want) != 0)))
        abort();

    memory_free(plain);
    memory_free(input);
    return 0;
}
