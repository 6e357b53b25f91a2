// The data block's compressor: a block cut into segments that threads encode at once, joined bit for bit.
#pragma once

#include "core/string.h"
#include "maker/encoder.h"

#include <stdint.h>

// Compresses size bytes at data into a complete block, as compress does, but
// in the segments of the level's plan (segment_plan in maker/encoder.h),
// encoded on up to threads threads at once (below 1 counts as 1) and joined
// after the header. The block is the same whatever the number of threads;
// a block of one segment is the one compress gives. Fewer threads run when
// their encoders would hold more memory than the maker allows itself. On
// success out holds the block; it is unchanged when size is negative, data
// is null for a size above 0, or the block would exceed the largest String.
// progress, when given, hears of the whole block's work, from one thread at
// a time.
bool compress_in_segments(const void* data, int32_t size, int level, int threads, String& out,
                          EncoderProgress* progress = nullptr);

// As above with the segments of plan instead of the level's.
bool compress_in_segments(const void* data, int32_t size, int level, const SegmentPlan& plan, int threads,
                          String& out, EncoderProgress* progress = nullptr);

// The number of threads that compress_in_segments runs for a block of size
// bytes at the level with the plan: at most threads, one per segment, and no
// more than the maker's memory allows.
int segment_threads(int level, const SegmentPlan& plan, int32_t size, int threads);
