// The maker's record in the script's reserved block: who built an installer and at which compression level.
#pragma once

#include "archive/layout.h"

#include <stdint.h>

// This maker's version, in hundredths, as its record stores it.
constexpr uint32_t MakerVersion = 100;

// The block with this maker's name and version and the level.
ScriptReservedBlock maker_record_block(int level);

// Reads the record from a reserved block. False, with record unchanged,
// when the block holds no maker's record (all zeros from an older maker, or
// bytes of another program): a maker name that is not NUL-padded, or a level
// outside 1..9.
bool read_maker_record(const ScriptReservedBlock& block, MakerRecord& record);
