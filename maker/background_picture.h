// The background picture: a ".bmp" file turned into the packed form that the installation script carries.
#pragma once

#include "core/string.h"

#include <stdint.h>

// The size of a ".bmp" file's own header (BITMAPFILEHEADER): "BM", the file
// size, two reserved fields and the offset of the pixels (bfOffBits).
constexpr int32_t BmpFileHeaderSize = 14;

// Gives the packed picture of a ".bmp" file: the bitmap header, the colour
// table and the pixels, without the file header, which is the form the
// engine draws. The packed form keeps no offset of its own, since the engine
// finds the pixels right behind the colour table; so a file whose pixels lie
// anywhere else would be drawn from the wrong bytes, and is refused.
//
// The file must begin with "BM" and have a 12-byte (core) or 40-byte (info)
// bitmap header, and its pixel offset must be 14 + the header's size + the
// colour table's size. The table holds the info header's colours-used count
// of entries, or when that is 0 (always with a core header) 2^bits entries
// below 24 bits per pixel and none from 24 on; an entry is 3 bytes after a
// core header and 4 after an info header. Otherwise false, with reason set
// to what is wrong, worded to follow the file's name.
[[nodiscard]] bool pack_bmp_file(const String& file, String& packed, String& reason);
