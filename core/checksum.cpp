// The archive's additive checksum and the scramble that hides the script block.
#include "core/checksum.h"

#include "core/little_endian.h"

uint32_t checksum(const void* bytes, int32_t length)
{
    uint32_t sum = ChecksumStart;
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

void scramble(void* buffer, int32_t length, uint32_t key)
{
    if (!buffer || length < 1)
        return;
    unsigned char* p = (unsigned char*)buffer;
    // Whole words and the tail alike: byte i of the buffer meets byte i mod 4
    // of the key, which is the same as XORing the little-endian words.
    for (int32_t i = 0; i < length; ++i)
        p[i] ^= (unsigned char)(key >> (8 * (i & 3)));
}
