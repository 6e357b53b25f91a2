// Little-endian loads and stores of 16-, 32- and 64-bit values at any byte address.
#pragma once

#include <stdint.h>

// Every file format the program reads or writes stores its integers
// little-endian and unaligned. These assemble and take apart the values byte
// by byte, so the result is the same on any host byte order and for any
// alignment; the caller makes sure the bytes exist.

inline uint16_t load_u16_le(const void* bytes)
{
    const uint8_t* p = (const uint8_t*)bytes;
    return (uint16_t)(p[0] | p[1] << 8);
}

inline uint32_t load_u32_le(const void* bytes)
{
    const uint8_t* p = (const uint8_t*)bytes;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

inline uint64_t load_u64_le(const void* bytes)
{
    const uint8_t* p = (const uint8_t*)bytes;
    return (uint64_t)load_u32_le(p) | (uint64_t)load_u32_le(p + 4) << 32;
}

inline void store_u16_le(void* bytes, uint16_t value)
{
    uint8_t* p = (uint8_t*)bytes;
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
}

inline void store_u32_le(void* bytes, uint32_t value)
{
    uint8_t* p = (uint8_t*)bytes;
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
    p[2] = (uint8_t)(value >> 16);
    p[3] = (uint8_t)(value >> 24);
}

inline void store_u64_le(void* bytes, uint64_t value)
{
    uint8_t* p = (uint8_t*)bytes;
    store_u32_le(p, (uint32_t)value);
    store_u32_le(p + 4, (uint32_t)(value >> 32));
}
