// The additive sum of a byte run: little-endian words, signed tail bytes and the length.
#include "core/additive_sum.h"

#include "core/little_endian.h"

uint32_t additive_sum(const void* bytes, int32_t length, uint32_t start)
{
    uint32_t sum = start;
    if (!bytes || length < 1)
        return sum;
    const unsigned char* p = (const unsigned char*)bytes;
    int32_t whole = length & ~3;
    for (int32_t i = 0; i < whole; i += 4)
        sum += load_u32_le(p + i);
    for (int32_t i = whole; i < length; ++i)
        sum += (uint32_t)(int32_t)(signed char)p[i];
    return sum + (uint32_t)length;
}
