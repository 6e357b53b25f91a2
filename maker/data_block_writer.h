// Writing the data block: one FileRecord per packaged file, and the block as stored.
#pragma once

#include "core/string.h"
#include "core/vector.h"
#include "maker/encoder.h"
#include "maker/packaged_file.h"

#include <stdint.h>

// Appends one FileRecord per file, in order, to block (the decoded data
// block), and each file's size to sizes. An IconFile text is written only
// when the flags ask for a shortcut (FileRecordIconFlags), as the engine
// reads it only then. False, with error naming the file and block and sizes
// unchanged, when a record cannot be stored: an empty name, a name that
// would leave the installation directory (is_contained_name in
// archive/file_record.h), a text holding a 0 byte, a kind the engine
// rejects, a file larger than MaxFileSize, an icon file for a record
// without a shortcut, or a block past the 32-bit limit.
bool write_data_block(const Vector<PackagedFile>& files, String& block, Vector<int32_t>& sizes, String& error);

// The data block as it is stored: compressed as one codec block at level,
// in segments on up to threads threads (compress_in_segments), when
// compressed is set and the block is not empty, otherwise the block itself;
// progress, when given, hears of the compression. The stored block is the
// same whatever the number of threads. False, with error set and stored
// unchanged, when it cannot be compressed.
bool store_data_block(const String& block, bool compressed, int level, int threads, String& stored,
                      String& error, EncoderProgress* progress = nullptr);
