// The archive maker's compressor: blocks in the format that archive/codec.h decodes.
#pragma once

#include "core/string.h"

#include <stdint.h>

// Compression levels. Every level searches the input made so far in two ways
// (the format's window is unbounded): hash chains (levels 1 to 6) or a binary
// tree (7 to 9) of 4-byte prefixes find copies within the level's window, and
// a table of the latest position of each 8-byte prefix finds repeated
// stretches however far back they are.
// Every level turns runs of one byte into repeat tokens and never emits a copy
// longer than its distance. The levels differ in how a token is chosen:
//   1     greedy: the copy or repeat that saves the most bits at a position is
//         taken; chains over the last 256 KiB are followed 2 steps over a
//         16-bit hash and long copies are not indexed, for speed.
//   2     greedy with chains of 4 steps over 1 MiB, every position indexed.
//   3..6  lazy: before taking a token, the next position (level 5 also the
//         one after it) is searched, and a literal is emitted instead when a
//         token there spends fewer bits per byte; chains of 4, 8, 12 and 16
//         steps over 1 MiB, 4 MiB, 16 MiB and the whole input. Level 3 is
//         the default: on a mixed corpus of programs, text and fonts it is
//         smaller than zlib -9, encodes faster than zlib -9 and decodes more
//         than three times as fast as zlib inflates.
//   1..6  also refuse tokens that save only a few bits (10 up to level 3,
//         then 8, 6 and 4): every token costs the decoder about as much time
//         as several literal bytes, so fewer, longer tokens decode faster.
//   7..9  optimal: a price-based parse finds the cheapest sequence of tokens,
//         in bits, over stretches of up to 16 KiB, from every copy length that
//         every candidate allows, with each literal run priced whole. The
//         candidates come from a binary tree of the positions within 4, 16
//         and 16 MiB, walked at most 16, 64 and 256 steps, and from the table
//         of 8-byte prefixes beyond that. A copy or run long enough (64, 128
//         and 192 bytes) is taken at once. These are a few times slower than
//         the lazy levels.
constexpr int EncoderFastestLevel = 1;
constexpr int EncoderDefaultLevel = 3;
constexpr int EncoderBestLevel = 9;

// Hears how far a compression has got, so that a long one can be shown
// moving: the input bytes done and the output bytes written so far, after
// about every megabyte of input.
class EncoderProgress {
public:
    virtual void encoded(int64_t input_done, int64_t output_written) = 0;

protected:
    ~EncoderProgress() {}
};

// Compresses size bytes at data into a complete block: the 8-byte header with
// the uncompressed size, then the bit stream. A level outside 1..9 is clamped.
// On success out holds the block; it is unchanged when size is negative or the
// block would exceed the largest String. data may be null only for size 0.
// progress, when given, hears of the work as it goes.
bool compress(const void* data, int32_t size, int level, String& out, EncoderProgress* progress = nullptr);

// As above for the whole of input; an empty String on failure.
String compress(const String& input, int level = EncoderDefaultLevel);

// ---------------------------------------------------------------------------
// A block in segments. The bit stream has no state but its position, so a
// block's bytes can be cut into segments whose streams, each encoded on its
// own, joined bit for bit after the header, decode as one block. A segment's
// copies reach back over its start: through the chains or the tree over the
// history before it, and through the table of 8-byte prefixes of every byte
// before it, which each segment takes over from where the one before it
// started, as the encoder of the whole block would have it there. The cuts
// depend only on the level and the block's size, so the joined stream is the
// same however many segments are encoded at once.

// The segments of a level: length bytes each (the last one shorter), and the
// history bytes before each that its chains or tree hold, the level's window
// (all of the block before it at level 6, whose window is the whole input).
struct SegmentPlan {
    int32_t length;
    int32_t history;
};

SegmentPlan segment_plan(int level);

// One segment's stream: bits bits, lowest first, in bytes whose last one has
// its unused high bits 0.
struct SegmentStream {
    String bytes;
    int64_t bits = 0;
};

struct LongTable;
class BlockChains;

// The table of 8-byte prefixes of a block of size bytes at data, holding the
// positions before the one it has reached as the encoder of the whole block
// holds them when it gets there. Copies are independent tables.
class PrefixTable {
public:
    PrefixTable(const void* data, int32_t size);
    PrefixTable(const PrefixTable& other);
    PrefixTable& operator=(const PrefixTable&) = delete;
    ~PrefixTable();

    // Becomes a copy of other, a table of the same block, reusing its memory.
    void copy_from(const PrefixTable& other);
    // Takes in the positions up to position; one before the position reached
    // changes nothing.
    void advance(int32_t position);
    int32_t reached() const;

private:
    friend bool compress_segment(const void* data, int32_t size, int32_t start, int32_t end, int level,
                                 const SegmentPlan& plan, PrefixTable& prefixes, const BlockChains& chains,
                                 SegmentStream& out, EncoderProgress* progress);
    LongTable* table_;
    int32_t reached_;
};

// The chains of a whole block at the levels whose chains reach the whole
// input (level 6): every position's previous one with the same hash, made
// once before the segments and only read by them, so that each segment's
// chains reach every byte before it without holding chains of its own. At
// the other levels it holds nothing.
class BlockChains {
public:
    BlockChains(const void* data, int32_t size, int level);
    BlockChains(const BlockChains&) = delete;
    BlockChains& operator=(const BlockChains&) = delete;
    ~BlockChains();

    // The bytes it holds for a block of size bytes at the level.
    static int64_t memory(int level, int32_t size);
    // Whether the segments of the block of size bytes at data, cut by plan at
    // the level, can be encoded with these chains: those of a block of one
    // segment or of a level that needs none with any, the others with the
    // block's own.
    bool serve(const void* data, int32_t size, int level, const SegmentPlan& plan) const;

private:
    friend bool compress_segment(const void* data, int32_t size, int32_t start, int32_t end, int level,
                                 const SegmentPlan& plan, PrefixTable& prefixes, const BlockChains& chains,
                                 SegmentStream& out, EncoderProgress* progress);
    int32_t* chain_;
    const void* data_;
    int32_t size_;
    int level_;
};

// Encodes the bytes from start to end of the block of size bytes at data as
// one of its segments, searching
// the plan's history before start and every earlier byte through prefixes,
// a table of this block that has reached start and goes on to take in the
// segment's positions, and at level 6 through chains, this block's. False,
// with out unchanged, when the arguments do not fit together or the stream
// would exceed the largest String. progress hears of the segment's bytes
// alone.
bool compress_segment(const void* data, int32_t size, int32_t start, int32_t end, int level,
                      const SegmentPlan& plan, PrefixTable& prefixes, const BlockChains& chains,
                      SegmentStream& out, EncoderProgress* progress = nullptr);

// About the bytes of memory the encoder of one segment holds at once, its
// copy of the prefix table included, for a block of size bytes.
int64_t segment_encoder_memory(int level, const SegmentPlan& plan, int32_t size);
