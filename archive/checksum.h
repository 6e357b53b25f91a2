// The archive's checksum: of the script, of the image before the payload, of the data block and of each file.
#pragma once

#include "core/string.h"

#include <stdint.h>

// The additive sum (core/additive_sum.h) from ChecksumStart (archive/layout.h).
// Null bytes or a length below 1 give ChecksumStart.
uint32_t archive_checksum(const void* bytes, int32_t length);

// The checksum of all bytes of a String.
uint32_t archive_checksum(const String& bytes);
