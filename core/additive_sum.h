// The additive sum of a byte run: little-endian words, signed tail bytes and the length.
#pragma once

#include <stdint.h>

// start plus every whole little-endian 32-bit word, each tail byte as a
// signed 8-bit value, and the length, all modulo 2^32. Null bytes or a
// length below 1 give start. Cheap enough to run over a whole file, and
// every byte counts, so it serves both as a checksum and as a hash.
uint32_t additive_sum(const void* bytes, int32_t length, uint32_t start);
