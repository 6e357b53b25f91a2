// The archive's additive checksum and the scramble that hides the script block.
#pragma once

#include <stdint.h>

// The checksum of a byte run that nothing has been added to.
constexpr uint32_t ChecksumStart = 0x79E2BC9Du;

// ChecksumStart plus every whole little-endian 32-bit word, each tail byte as
// a signed 8-bit value, and the length, all modulo 2^32. Null bytes or a
// length below 1 give ChecksumStart.
uint32_t checksum(const void* bytes, int32_t length);

// XORs every whole little-endian 32-bit word with key and each tail byte with
// the key byte at the same place in a word. Applying it twice restores the
// buffer; null or a length below 1 leaves nothing to change.
void scramble(void* buffer, int32_t length, uint32_t key);
