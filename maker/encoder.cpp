// The archive maker's compressor: match finding, the three parses and the bit stream.
#include "maker/encoder.h"

#include "archive/codec.h"
#include "core/memory.h"
#include "core/result.h"
#include "core/string.h"

#include <string.h>

// How each level searches and parses; see the header.
enum EncoderParse { ParseGreedy, ParseLazy, ParseOptimal };

struct EncoderSettings {
    EncoderParse parse;
    int depth;          // chain steps per search; for the optimal parse,
                        // tree steps, at most MaxTreeSteps
    int nice;           // a copy or run this long is taken without further search
    int lazy_steps;     // lazy parse: positions looked ahead
    bool index_long;    // index every position inside long copies and runs
    int hash_bits;      // at most this many bits of hash: a small table stays
                        // in the cache, a large one separates more prefixes
    int window_bits;    // chains or the tree reach this far back (0: the
                        // whole input, for chains only)
    int min_gain;       // greedy and lazy parses: a token must save more bits
                        // than this, because each token costs the decoder
                        // more time than a few literal bytes
};

// The most tree steps a level walks. Most walks end at a leaf after a few
// steps; the cap matters only in trees crowded with similar positions,
// where the deeper steps still find closer copies of the longer lengths.
static const int MaxTreeSteps = 256;

static constexpr EncoderSettings encoder_settings[EncoderBestLevel + 1] = {
    { ParseGreedy, 2, 32, 0, false, 16, 18, 10 },    // 0: unused, levels are clamped to 1..9
    { ParseGreedy, 2, 32, 0, false, 16, 18, 10 },
    { ParseGreedy, 4, 64, 0, true, 17, 20, 10 },
    { ParseLazy, 4, 64, 1, true, 18, 20, 10 },
    { ParseLazy, 8, 128, 1, true, 20, 22, 8 },
    { ParseLazy, 12, 128, 2, true, 20, 24, 6 },
    { ParseLazy, 16, 256, 1, true, 20, 0, 4 },
    { ParseOptimal, 16, 64, 0, true, 22, 22, 0 },
    { ParseOptimal, 64, 128, 0, true, 24, 24, 0 },
    { ParseOptimal, 256, 192, 0, true, 24, 24, 0 },
};

// Every optimal level's walk fits the room the parse keeps for its copies.
static constexpr bool tree_steps_fit()
{
    for (const EncoderSettings& s : encoder_settings)
        if (s.parse == ParseOptimal && s.depth > MaxTreeSteps)
            return false;
    return true;
}
static_assert(tree_steps_fit(), "the optimal parse has room for the copies of MaxTreeSteps steps");

// The optimal parse prices stretches of at most this many bytes at once.
static const int32_t OptimalStretch = 1 << 14;
// Long copies and runs that are not fully indexed keep their last positions.
static const int32_t IndexedTail = 16;
static const uint32_t NoPrice = 0xFFFFFFFFu;
// The long table holds every LongStride-th position, and its candidate is
// taken only for a copy of at least LongCopy bytes: a copy from far back
// usually misses the decoder's cache, which only a long copy repays.
static const int32_t LongStride = 4;
static const int32_t LongCopy = 32;
// Indexing runs this many positions ahead of the search, so that the memory
// a search reads has been requested by the time the search gets there.
static const int32_t LookAhead = 16;

// ---------------------------------------------------------------------------
// Prices in bits of the format's numbers and tokens.

static inline uint32_t bit_length(uint64_t v)
{
    return v ? 64 - (uint32_t)__builtin_clzll(v) : 0;
}

// The prefix length k of the shortest V(base, step) holding v (v < 2^32).
static inline uint32_t prefix_for(uint32_t base, uint32_t step, uint64_t v)
{
    uint32_t need = bit_length(v);
    return need <= base ? 0 : (need - base + step - 1) / step;
}

static inline uint32_t number_price(uint32_t base, uint32_t step, uint64_t v)
{
    uint32_t k = prefix_for(base, step, v);
    uint32_t width = base + k * step;
    return k + 1 + (width > 32 ? 32 : width);
}

// A literal run's token bit and count; its bytes cost 8 bits each on top.
static inline uint32_t literal_header_price(uint64_t count)
{
    return count ? 1 + number_price(CodecLiteralBase, CodecLiteralStep, count - CodecMinLiterals) : 0;
}

static inline uint32_t copy_price(uint64_t length, uint64_t distance)
{
    return 2 + number_price(CodecLengthBase, CodecLengthStep, length - CodecMinCopy) +
           number_price(CodecDistanceBase, CodecDistanceStep, distance - CodecMinDistance);
}

static inline uint32_t repeat_price(uint64_t count)
{
    return 10 + number_price(CodecRepeatBase, CodecRepeatStep, count - CodecMinRepeat);
}

// Bits saved against sending the same bytes as literals; at most 0 when the
// token is not worth it.
static inline int64_t copy_gain(int32_t length, int32_t distance)
{
    return 8 * (int64_t)length - copy_price((uint64_t)length, (uint64_t)distance);
}

static inline int64_t repeat_gain(int32_t count)
{
    return 8 * (int64_t)count - repeat_price((uint64_t)count);
}

// ---------------------------------------------------------------------------
// The bit stream, least significant bit first, collected in a growing block.

struct BitSink {
    uint8_t* bytes;
    size_t length;
    size_t capacity;
    uint64_t pending;    // bits not yet stored, lowest first
    uint32_t count;      // how many
};

static void sink_reserve(BitSink& sink, size_t more)
{
    if (sink.length + more <= sink.capacity)
        return;
    sink.capacity = (sink.length + more) + (sink.length + more) / 2;
    sink.bytes = (uint8_t*)memory_resize(sink.bytes, sink.capacity);
}

// Appends width bits of value (width <= 32, value < 2^width).
static inline void sink_put(BitSink& sink, uint64_t value, uint32_t width)
{
    sink.pending |= value << sink.count;
    sink.count += width;
    if (sink.count >= 32) {
        sink_reserve(sink, 4);
        uint32_t word = (uint32_t)sink.pending;
        memcpy(sink.bytes + sink.length, &word, 4);
        sink.length += 4;
        sink.pending >>= 32;
        sink.count -= 32;
    }
}

static void sink_flush(BitSink& sink)
{
    sink_reserve(sink, 8);
    while (sink.count > 0) {
        sink.bytes[sink.length++] = (uint8_t)sink.pending;
        sink.pending >>= 8;
        sink.count = sink.count > 8 ? sink.count - 8 : 0;
    }
}

// V(base, step) with the shortest prefix.
static void put_number(BitSink& sink, uint32_t base, uint32_t step, uint64_t v)
{
    uint32_t k = prefix_for(base, step, v);
    for (uint32_t left = k; left > 0;) {
        uint32_t n = left > 31 ? 31 : left;
        sink_put(sink, ((uint64_t)1 << n) - 1, n);
        left -= n;
    }
    sink_put(sink, 0, 1);
    uint32_t width = base + k * step;
    sink_put(sink, v, width > 32 ? 32 : width);
}

static void put_literals(BitSink& sink, const uint8_t* bytes, int32_t count)
{
    if (count < 1)
        return;
    sink_put(sink, 0, 1);
    put_number(sink, CodecLiteralBase, CodecLiteralStep, (uint64_t)(count - CodecMinLiterals));
    for (int32_t i = 0; i < count; ++i)
        sink_put(sink, bytes[i], 8);
}

static void put_copy(BitSink& sink, int32_t length, int32_t distance)
{
    sink_put(sink, 1, 2);
    put_number(sink, CodecLengthBase, CodecLengthStep, (uint64_t)(length - CodecMinCopy));
    put_number(sink, CodecDistanceBase, CodecDistanceStep, (uint64_t)(distance - CodecMinDistance));
}

static void put_repeat(BitSink& sink, uint8_t value, int32_t count)
{
    sink_put(sink, 3, 2);
    sink_put(sink, value, 8);
    put_number(sink, CodecRepeatBase, CodecRepeatStep, (uint64_t)(count - CodecMinRepeat));
}

// ---------------------------------------------------------------------------
// The match finder: hash chains over every indexed position of the input.

// A table keyed by 8-byte prefixes keeps only the latest position of each.
// However far back and however full the chains or the tree are, it finds a
// repeated stretch of data (a file packaged twice) at once. Each entry holds
// a position in its low half and the 4 bytes after its prefix's first 4 in
// its high half, so that a candidate whose bytes differ is refused without
// reading the input far back.
struct LongTable {
    const uint8_t* data;
    int32_t size;
    uint64_t* head;
    uint32_t shift;    // 64 - its hash bits
    int32_t next;      // the first position not yet in it
    LongTable* lender; // a segment's table is lent and goes back to it; null
                       // for a finder's own, which it frees
};

struct MatchFinder {
    const uint8_t* data;
    int32_t size;
    int32_t* head;      // per hash: the latest indexed position, or -1
    // The chains form a ring over the window: a position's entry is
    // chain[pos & chain_mask], the previous position with the same hash or
    // -1. Without a window the ring has an entry for every position.
    int32_t* chain;
    int32_t chain_mask;
    bool shared_chain;  // a segment's chains of the whole block, made before
                        // and only read: nothing is left to index
    uint32_t shift;     // 32 - hash bits
    int32_t next;       // the first position not yet indexed or skipped
    LongTable long_table;
};

static inline uint32_t word_at(const uint8_t* p)
{
    uint32_t word;
    memcpy(&word, p, 4);
    return word;
}

static inline uint64_t word64_at(const uint8_t* p)
{
    uint64_t word;
    memcpy(&word, p, 8);
    return word;
}

static inline uint32_t hash_at(const MatchFinder& f, int32_t pos)
{
    return (word_at(f.data + pos) * 2654435761u) >> f.shift;
}

static inline uint32_t long_hash_at(const LongTable& t, int32_t pos)
{
    return (uint32_t)((word64_at(t.data + pos) * 0x9E3779B97F4A7C15ull) >> t.shift);
}

// The long table has about as many entries as the input has every
// LongStride-th position, within 12 and 22 bits.
static uint32_t long_bits(int32_t size)
{
    uint32_t bits = bit_length((uint64_t)size / LongStride);
    return bits > 22 ? 22 : bits < 12 ? 12 : bits;
}

static void long_open(LongTable& t, const uint8_t* data, int32_t size)
{
    uint32_t bits = long_bits(size);
    t.data = data;
    t.size = size;
    t.head = (uint64_t*)memory_allocate(sizeof(uint64_t) << bits);
    memset(t.head, 0xFF, sizeof(uint64_t) << bits);
    t.shift = 64 - bits;
    t.next = 0;
    t.lender = nullptr;
}

// What a finder or tree is made for: the positions it will hold, from near
// to the end of the input; at most hash_bits bits of hash; a window of
// window_bits (0: no bound); and the long table to use, or null for one of
// its own. The tables are sized by the positions held, not by the input.
struct FinderShape {
    int32_t near;
    uint32_t hash_bits;
    uint32_t window_bits;
    LongTable* lent;
    const int32_t* chain;    // chains of the whole input made before, or null
};

// The long table lent to a finder searches only as far as its input goes.
static void take_long_table(LongTable& t, const uint8_t* data, int32_t size, LongTable* lent)
{
    if (!lent) {
        long_open(t, data, size);
        return;
    }
    t = *lent;
    t.size = size;
    t.lender = lent;
}

// A lent table goes back holding the positions taken in meanwhile.
static void long_close(LongTable& t)
{
    if (t.lender)
        t.lender->next = t.next;
    else
        memory_free(t.head);
}

// The chain entries a finder keeps: one for every position of an input read
// from its start, else a ring; a ring over the positions held when they are
// fewer than the window, so that none of them is lost.
static size_t chain_entries(int32_t size, const FinderShape& shape, int32_t& mask)
{
    size_t entries = (size_t)(size > 0 ? size : 1);
    mask = 0x7FFFFFFF;
    uint32_t window_bits = shape.window_bits;
    if (shape.near > 0) {
        uint32_t held = bit_length((uint64_t)(size - shape.near) + LookAhead);
        window_bits = window_bits == 0 || held < window_bits ? held : window_bits;
    }
    if (window_bits > 0 && (shape.near > 0 || entries > ((size_t)1 << window_bits))) {
        entries = (size_t)1 << window_bits;
        mask = (int32_t)entries - 1;
    }
    return entries;
}

// The chains' hash has about as many values as the finder holds positions,
// within 12 and the shape's bits.
static void finder_open(MatchFinder& f, const uint8_t* data, int32_t size, const FinderShape& shape)
{
    uint32_t bits = bit_length((uint64_t)(size - shape.near));
    bits = bits > shape.hash_bits ? shape.hash_bits : bits;
    bits = bits < 12 ? 12 : bits;
    f.data = data;
    f.size = size;
    f.shared_chain = shape.chain != nullptr;
    bits = f.shared_chain ? 12 : bits;
    f.head = (int32_t*)memory_allocate(sizeof(int32_t) << bits);
    memset(f.head, 0xFF, sizeof(int32_t) << bits);
    f.shift = 32 - bits;
    f.next = shape.near;
    if (f.shared_chain) {
        f.chain = (int32_t*)shape.chain;
        f.chain_mask = 0x7FFFFFFF;
        f.next = size;
    } else {
        f.chain = (int32_t*)memory_allocate(sizeof(int32_t) * chain_entries(size, shape, f.chain_mask));
    }
    take_long_table(f.long_table, data, size, shape.lent);
}

// Whether the ring still holds the chain entry of a position distance back:
// entries further back than its size less the indexing's lead have been
// taken over by newer positions.
static inline bool chain_holds(const MatchFinder& f, int32_t distance)
{
    return distance <= f.chain_mask - LookAhead;
}

static void finder_close(MatchFinder& f)
{
    memory_free(f.head);
    if (!f.shared_chain)
        memory_free(f.chain);
    long_close(f.long_table);
}

// The latest position before pos that starts with the same 8-byte hash, or
// -1. Only every LongStride-th position is entered, which is enough to meet
// any repeated stretch within its first LongStride positions and keeps the
// table small; every such position before pos is entered first, so that the
// table lags behind the search.
static inline void long_enter_to(LongTable& t, int32_t pos)
{
    for (; t.next < pos; t.next += LongStride) {
        uint64_t tag = word_at(t.data + t.next + 4);
        t.head[long_hash_at(t, t.next)] = tag << 32 | (uint32_t)t.next;
    }
}

static int32_t long_candidate(LongTable& t, int32_t pos)
{
    if (pos + 8 > t.size)
        return -1;
    long_enter_to(t, pos);
    uint64_t entry = t.head[long_hash_at(t, pos)];
    if ((uint32_t)(entry >> 32) != word_at(t.data + pos + 4))
        return -1;
    return (int32_t)(uint32_t)entry;
}

// Indexes the positions from next up to end and LookAhead positions beyond,
// which a search at a position before them never meets: it starts from the
// chain of its own position. Indexing ahead gives time for the memory the
// search will read to be requested: each new position's first candidate, its
// chain entry and its slot in the long table. The last three positions have
// no 4 bytes and stay out.
static inline void finder_index_to(MatchFinder& f, int32_t end)
{
    int32_t ahead = end + LookAhead;
    int32_t stop = ahead < f.size - 3 ? ahead : f.size - 3;
    for (int32_t pos = f.next; pos < stop; ++pos) {
        // The head slot a few positions on, which this loop writes soon.
        if (pos + 8 < stop)
            __builtin_prefetch(&f.head[hash_at(f, pos + 8)]);
        uint32_t h = hash_at(f, pos);
        int32_t cand = f.head[h];
        f.chain[pos & f.chain_mask] = cand;
        f.head[h] = pos;
        if (cand >= 0 && chain_holds(f, pos - cand)) {
            __builtin_prefetch(f.data + cand);
            __builtin_prefetch(&f.chain[cand & f.chain_mask]);
        }
        if (pos + 8 <= f.size)
            __builtin_prefetch(&f.long_table.head[long_hash_at(f.long_table, pos)]);
    }
    if (stop > f.next)
        f.next = stop;
}

// Leaves the positions before end unindexed, except for the last few, which
// future copies are most likely to need.
static inline void finder_skip_to(MatchFinder& f, int32_t end)
{
    if (end - IndexedTail > f.next)
        f.next = end - IndexedTail;
    finder_index_to(f, end);
}

// The number of equal bytes at a and b, at most limit.
static inline int32_t match_length(const uint8_t* a, const uint8_t* b, int32_t limit)
{
    int32_t n = 0;
    while (n + 8 <= limit) {
        uint64_t x, y;
        memcpy(&x, a + n, 8);
        memcpy(&y, b + n, 8);
        if (x != y)
            return n + (int32_t)(__builtin_ctzll(x ^ y) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

struct Match {
    int32_t length;
    int32_t distance;
};

// The far candidate at pos, written to out when it is long and longer than
// best, the longest copy found nearer; the number written, 0 or 1.
static int long_match(LongTable& t, int32_t pos, int32_t best, Match* out)
{
    int32_t cand = long_candidate(t, pos);
    if (cand < 0)
        return 0;
    int32_t limit = t.size - pos;
    int32_t distance = pos - cand;
    int32_t cap = distance < limit ? distance : limit;
    const uint8_t* here = t.data + pos;
    if (cap <= best || word64_at(t.data + cand) != word64_at(here))
        return 0;
    int32_t length = match_length(t.data + cand, here, cap);
    if (length <= best || length < LongCopy)
        return 0;
    out->length = length;
    out->distance = distance;
    return 1;
}

// Follows the chain of pos (which must be indexed already) and reports each
// copy longer than all nearer ones, in increasing length, up to max_matches.
// A copy never reaches past its own start: its length is at most its distance.
static int finder_matches(MatchFinder& f, int32_t pos, int depth, int nice, Match* out,
                          int max_matches)
{
    int32_t limit = f.size - pos;
    if (limit < CodecMinCopy)
        return 0;
    const uint8_t* here = f.data + pos;
    uint32_t first = word_at(here);
    int32_t best = CodecMinCopy - 1;
    int found = 0;
    for (int32_t cand = f.chain[pos & f.chain_mask]; cand >= 0 && depth-- > 0;
         cand = f.chain[cand & f.chain_mask]) {
        int32_t distance = pos - cand;
        if (!chain_holds(f, distance))
            break;
        int32_t cap = distance < limit ? distance : limit;
        const uint8_t* there = f.data + cand;
        if (cap <= best || there[best] != here[best] || word_at(there) != first)
            continue;
        int32_t length = match_length(there, here, cap);
        if (length <= best)
            continue;
        best = length;
        out[found].length = length;
        out[found].distance = distance;
        if (++found == max_matches || length >= nice || length == limit)
            return found;
    }
    if (found < max_matches)
        found += long_match(f.long_table, pos, best, out + found);
    return found;
}

// ---------------------------------------------------------------------------
// The match finder of the optimal levels: a binary search tree of the
// positions in a window, one tree per 4-byte hash, ordered by the bytes that
// follow each position. Inserting a position walks down from the latest
// position with its hash and meets, in the same walk, the longest copies at
// every length; the walk stops after cut steps or at a copy of nice bytes,
// whose subtrees the new position takes over, so that long repeats cost one
// step per position instead of a walk down a chain full of equal candidates.

struct MatchTree {
    const uint8_t* data;
    int32_t size;
    int32_t* head;       // per hash: the latest position, or -1
    // Two entries per window position, a ring like the chains': the roots
    // of the subtrees of positions whose bytes sort before and after its own.
    int32_t* children;
    int32_t window_mask;
    uint32_t shift;      // 32 - hash bits
    LongTable long_table;
};

static inline uint32_t tree_hash_at(const MatchTree& t, int32_t pos)
{
    return (word_at(t.data + pos) * 2654435761u) >> t.shift;
}

// The tree's hash and ring are sized as the chains' are; the ring reaches
// every position held when they are fewer than the window.
static void tree_open(MatchTree& t, const uint8_t* data, int32_t size, const FinderShape& shape)
{
    uint32_t held = bit_length((uint64_t)(size - shape.near));
    uint32_t bits = held > shape.hash_bits ? shape.hash_bits : held < 12 ? 12 : held;
    t.data = data;
    t.size = size;
    t.head = (int32_t*)memory_allocate(sizeof(int32_t) << bits);
    memset(t.head, 0xFF, sizeof(int32_t) << bits);
    t.shift = 32 - bits;
    uint32_t window = held > shape.window_bits ? shape.window_bits : held;
    t.window_mask = (int32_t)(((uint32_t)1 << window) - 1);
    t.children = (int32_t*)memory_allocate(sizeof(int32_t) * 2 << window);
    take_long_table(t.long_table, data, size, shape.lent);
}

static void tree_close(MatchTree& t)
{
    memory_free(t.head);
    memory_free(t.children);
    long_close(t.long_table);
}

// Appends a copy to out when its length, cut at its distance, beats best.
static inline void tree_offer(int32_t length, int32_t distance, int32_t& best, Match* out, int& found)
{
    if (length > distance)
        length = distance;
    if (length > best && distance >= CodecMinDistance) {
        best = length;
        out[found].length = length;
        out[found].distance = distance;
        ++found;
    }
}

// Inserts pos into its tree and, when out is not null, reports the copies
// met on the way, in increasing length as finder_matches does: at most
// nice bytes are compared, so a copy found at that length is lengthened
// here to its full extent. Period is set to the distance of a candidate
// whose bytes match for at least that distance, which the cap cuts short,
// or 0. Positions with fewer than 4 bytes left stay out.
static int tree_insert(MatchTree& t, int32_t pos, int cut, int32_t nice, Match* out, int32_t& period)
{
    period = 0;
    int32_t limit = t.size - pos;
    if (limit < CodecMinCopy)
        return 0;
    int32_t stop = limit < nice ? limit : nice;
    const uint8_t* here = t.data + pos;
    uint32_t h = tree_hash_at(t, pos);
    int32_t cand = t.head[h];
    t.head[h] = pos;
    int32_t* before = &t.children[2 * (pos & t.window_mask)];
    int32_t* after = before + 1;
    int32_t before_length = 0, after_length = 0;
    int32_t best = CodecMinCopy - 1;
    int found = 0;
    for (; cand >= 0 && pos - cand <= t.window_mask && cut-- > 0;) {
        int32_t* pair = &t.children[2 * (cand & t.window_mask)];
        const uint8_t* there = t.data + cand;
        int32_t length = before_length < after_length ? before_length : after_length;
        length += match_length(there + length, here + length, stop - length);
        if (out) {
            int32_t distance = pos - cand;
            if (length >= distance && (period == 0 || distance < period))
                period = distance;
            int32_t whole = length;
            if (length == stop && distance > stop)
                whole += match_length(there + length, here + length, (distance < limit ? distance : limit) - length);
            tree_offer(whole, distance, best, out, found);
        }
        if (length == stop) {
            *before = pair[0];
            *after = pair[1];
            return found;
        }
        if (there[length] < here[length]) {
            *before = cand;
            before = pair + 1;
            cand = *before;
            before_length = length;
        } else {
            *after = cand;
            after = pair;
            cand = *after;
            after_length = length;
        }
    }
    *before = -1;
    *after = -1;
    return found;
}

// The copies at pos, as finder_matches gives them. A stretch with a short
// period matches itself at a small distance for far longer than that
// distance, which caps the copy (below 4 bytes it is no copy at all), and
// the tree's walk ends there; multiples of the period give longer copies,
// each twice the one before, which are tried in turn.
static int tree_matches(MatchTree& t, int32_t pos, int cut, int32_t nice, Match* out)
{
    // A walk waits on memory at every step, so the searches a few positions
    // on are served in stages, each from memory an earlier stage requested:
    // the head slot and the long table's slot of the search LookAhead on,
    // the first node of the one half as far, and the two nodes that can
    // follow the first in the one a quarter as far, each node's bytes and
    // pair. A slot changed in between costs only a useless request. The
    // requests stay in this function: one that only requests memory has no
    // effect the compiler must keep, and it drops the call.
    int32_t ahead = pos + LookAhead;
    if (ahead + 8 <= t.size) {
        __builtin_prefetch(&t.head[tree_hash_at(t, ahead)]);
        __builtin_prefetch(&t.long_table.head[long_hash_at(t.long_table, ahead)]);
    }
    int32_t nodes[3] = { -1, -1, -1 };
    if (pos + LookAhead / 2 + CodecMinCopy <= t.size)
        nodes[0] = t.head[tree_hash_at(t, pos + LookAhead / 2)];
    if (pos + LookAhead / 4 + CodecMinCopy <= t.size) {
        int32_t first = t.head[tree_hash_at(t, pos + LookAhead / 4)];
        if (first >= 0 && pos - first <= t.window_mask) {
            nodes[1] = t.children[2 * (first & t.window_mask)];
            nodes[2] = t.children[2 * (first & t.window_mask) + 1];
        }
    }
    for (int32_t node : nodes) {
        if (node >= 0) {
            __builtin_prefetch(t.data + node);
            __builtin_prefetch(&t.children[2 * (node & t.window_mask)]);
        }
    }
    int32_t period;
    int found = tree_insert(t, pos, cut, nice, out, period);
    int32_t limit = t.size - pos;
    int32_t best = found ? out[found - 1].length : CodecMinCopy - 1;
    if (period > 0) {
        const uint8_t* here = t.data + pos;
        int32_t distance = period;
        while (distance < CodecMinDistance || distance <= best)
            distance *= 2;
        for (; best < limit && distance <= pos; distance *= 2) {
            int32_t cap = distance < limit ? distance : limit;
            int32_t length = match_length(here - distance, here, cap);
            tree_offer(length, distance, best, out, found);
            if (length < cap || distance > pos / 2)
                break;
        }
    }
    // The far candidate is needed only when the input is longer than the
    // window, and when no copy long enough to be taken at once is known.
    if (t.size > t.window_mask + 1 && best < nice)
        found += long_match(t.long_table, pos, best, out + found);
    return found;
}

// ---------------------------------------------------------------------------
// The encoder's state: the input, its index, the output and the literals not
// yet written.

struct Encoder {
    const uint8_t* data;
    int32_t size;
    int32_t begin;            // the first byte to encode: a segment's bytes
                              // before it are there only to be copied from
    EncoderSettings settings;
    MatchFinder finder;       // the greedy and lazy parses
    MatchTree tree;           // the optimal parse
    BitSink sink;
    int32_t literal_start;    // first byte of the literal run being collected
    int32_t run_start;        // the run of equal bytes last measured
    int32_t run_end;
    EncoderProgress* progress;  // null: nobody watches
    int32_t next_report;      // the position after which progress hears next
};

// How often a watcher hears of the encoder: after about every megabyte.
static const int32_t ProgressStep = 1 << 20;

static inline void report_progress(Encoder& e, int32_t pos)
{
    if (e.progress && pos - e.begin >= e.next_report) {
        e.progress->encoded(pos - e.begin, (int64_t)(e.sink.length + e.sink.count / 8));
        e.next_report = pos - e.begin + ProgressStep;
    }
}

// The number of bytes equal to data[pos] from pos on; remembers the run so
// that positions inside it cost nothing.
static int32_t run_length(Encoder& e, int32_t pos)
{
    if (pos >= e.run_start && pos < e.run_end)
        return e.run_end - pos;
    int32_t end = pos + 1;
    while (end < e.size && e.data[end] == e.data[pos])
        ++end;
    e.run_start = pos;
    e.run_end = end;
    return end - pos;
}

static void flush_literals(Encoder& e, int32_t pos)
{
    put_literals(e.sink, e.data + e.literal_start, pos - e.literal_start);
    e.literal_start = pos;
}

// A token that covers length bytes: a copy (distance > 0) or a repeat
// (distance 0). Gain is the bits it saves against literals.
struct Choice {
    int32_t length;
    int32_t distance;
    int64_t gain;
};

static void emit_choice(Encoder& e, int32_t pos, const Choice& c)
{
    flush_literals(e, pos);
    if (c.distance > 0)
        put_copy(e.sink, c.length, c.distance);
    else
        put_repeat(e.sink, e.data[pos], c.length);
    e.literal_start = pos + c.length;
}

// The best single token at pos by gain, or gain 0 when literals are better.
static Choice best_choice(Encoder& e, int32_t pos)
{
    Choice best = { 0, 0, 0 };
    int32_t run = run_length(e, pos);
    if (run >= CodecMinRepeat && repeat_gain(run) > e.settings.min_gain) {
        best.length = run;
        best.gain = repeat_gain(run);
        if (run >= e.settings.nice)
            return best;
    }
    Match matches[64];
    int found = finder_matches(e.finder, pos, e.settings.depth, e.settings.nice, matches, 64);
    for (int i = 0; i < found; ++i) {
        int64_t gain = copy_gain(matches[i].length, matches[i].distance);
        if (gain > best.gain && gain > e.settings.min_gain) {
            best.length = matches[i].length;
            best.distance = matches[i].distance;
            best.gain = gain;
        }
    }
    return best;
}

// Indexes or skips the positions a token covers, from its start + 1 to end.
// The inside of a long run is never indexed: all its positions share one
// hash, and would fill that chain with candidates that add nothing to the
// repeat token that covers them.
static void pass_over(Encoder& e, int32_t end, const Choice& c)
{
    bool long_run = c.distance == 0 && c.length > 2 * IndexedTail;
    if (!long_run && (e.settings.index_long || c.length <= e.settings.nice))
        finder_index_to(e.finder, end);
    else
        finder_skip_to(e.finder, end);
}

// Whether moving on by step literals to take later is cheaper per byte than
// taking now: the bits each spends on the bytes it covers, a skipped byte
// priced at LazyLiteralPrice bits (8 and a share of a literal run's header).
static const int64_t LazyLiteralPrice = 10;

static bool later_is_better(const Choice& now, const Choice& later, int step)
{
    int64_t now_bits = 8 * (int64_t)now.length - now.gain;
    int64_t later_bits = 8 * (int64_t)later.length - later.gain + LazyLiteralPrice * step;
    return later_bits * now.length < now_bits * (later.length + step);
}

// Greedy and lazy parses. The lazy parse looks up to lazy_steps positions
// ahead and moves on by literals while a token there covers its bytes more
// cheaply than the current one.
static void lazy_parse(Encoder& e)
{
    int32_t pos = e.begin;
    while (pos < e.size) {
        report_progress(e, pos);
        finder_index_to(e.finder, pos + 1);
        Choice c = best_choice(e, pos);
        if (c.gain <= 0) {
            ++pos;
            continue;
        }
        for (int step = 1; step <= e.settings.lazy_steps && c.length < e.settings.nice; ++step) {
            if (pos + step >= e.size)
                break;
            finder_index_to(e.finder, pos + step + 1);
            Choice later = best_choice(e, pos + step);
            if (later.gain > 0 && later_is_better(c, later, step)) {
                pos += step;
                c = later;
                step = 0;
            }
        }
        emit_choice(e, pos, c);
        pos += c.length;
        pass_over(e, pos, c);
    }
}

// ---------------------------------------------------------------------------
// The optimal parse: a shortest path in bits over a stretch of positions.
// A literal costs 8 bits and a share of its run's header, whose price grows
// with the run, so each node keeps two ways to reach it: the cheapest that
// ends with a copy or repeat (its price, length, and distance > 0 for a copy,
// 0 for a repeat), and the cheapest that ends with a literal run (its price
// and run length; the run starts where a copy or repeat ended). A run is
// priced whole from every token end up to LiteralScan bytes back, and longer
// runs one byte at a time from the run that reaches the node before. Longer
// scans price a few more runs exactly, but each node pays for every step:
// a scan of 32 made the best level 10% slower for 0.01% less output than
// this one, and pricing every run exactly no less slow for 0.005%.

static const int32_t LiteralScan = 8;

struct OptimalNodes {
    uint32_t* token_price;
    int32_t* length;
    int32_t* distance;
    uint32_t* literal_price;
    int32_t* run;
    int32_t* next;        // the path forwards: the node after this one
    uint32_t run_price[LiteralScan + 1];    // a whole run of each length
};

static void nodes_open(OptimalNodes& n)
{
    size_t count = (size_t)OptimalStretch + 1;
    n.token_price = (uint32_t*)memory_allocate(count * sizeof(uint32_t));
    n.length = (int32_t*)memory_allocate(count * sizeof(int32_t));
    n.distance = (int32_t*)memory_allocate(count * sizeof(int32_t));
    n.literal_price = (uint32_t*)memory_allocate(count * sizeof(uint32_t));
    n.run = (int32_t*)memory_allocate(count * sizeof(int32_t));
    n.next = (int32_t*)memory_allocate(count * sizeof(int32_t));
    for (int32_t r = 0; r <= LiteralScan; ++r)
        n.run_price[r] = 8 * (uint32_t)r + literal_header_price((uint64_t)r);
}

static void nodes_close(OptimalNodes& n)
{
    memory_free(n.token_price);
    memory_free(n.length);
    memory_free(n.distance);
    memory_free(n.literal_price);
    memory_free(n.run);
    memory_free(n.next);
}

static inline void relax(OptimalNodes& n, int32_t to, uint32_t price, int32_t length, int32_t distance)
{
    if (price < n.token_price[to]) {
        n.token_price[to] = price;
        n.length[to] = length;
        n.distance[to] = distance;
    }
}

static inline bool ends_with_literals(const OptimalNodes& n, int32_t j)
{
    return n.literal_price[j] < n.token_price[j];
}

// The cheapest literal run that ends at node j > 0, whose token arrivals
// are all known by now. Node 0 continues the run of pending literals.
static void settle_literals(OptimalNodes& n, int32_t j, int32_t pending)
{
    uint32_t best = NoPrice;
    int32_t best_run = 0;
    if (n.literal_price[j - 1] != NoPrice) {
        int32_t run = n.run[j - 1];
        best = n.literal_price[j - 1] + 8 + literal_header_price((uint64_t)run + 1) -
               literal_header_price((uint64_t)run);
        best_run = run + 1;
    }
    int32_t reach = j < LiteralScan ? j : LiteralScan;
    for (int32_t r = 1; r <= reach; ++r) {
        uint32_t from = n.token_price[j - r];
        if (from == NoPrice)
            continue;
        uint32_t price = from + n.run_price[r];
        if (j == r)
            price = 8 * (uint32_t)r + literal_header_price((uint64_t)(pending + r)) -
                    literal_header_price((uint64_t)pending);
        if (price < best) {
            best = price;
            best_run = r;
        }
    }
    n.literal_price[j] = best;
    n.run[j] = best_run;
}

// Offers every token that starts at node j (position start + j) to the nodes
// it reaches within the stretch of last nodes.
static void relax_from(OptimalNodes& n, int32_t j, int32_t last, int32_t run,
                       const Match* matches, int found)
{
    uint32_t base = ends_with_literals(n, j) ? n.literal_price[j] : n.token_price[j];
    int32_t room = last - j;
    int32_t top = run < room ? run : room;
    for (int32_t count = CodecMinRepeat; count <= top; ++count)
        relax(n, j + count, base + repeat_price((uint64_t)count), count, 0);
    int32_t done = CodecMinCopy - 1;
    for (int i = 0; i < found; ++i) {
        int32_t reach = matches[i].length < room ? matches[i].length : room;
        int32_t distance = matches[i].distance;
        uint32_t far = base + 2 + number_price(CodecDistanceBase, CodecDistanceStep, (uint64_t)(distance - CodecMinDistance));
        // The length's price is the same over each span of lengths whose
        // number has the same width.
        for (int32_t length = done + 1; length <= reach;) {
            uint64_t v = (uint64_t)(length - CodecMinCopy);
            uint32_t k = prefix_for(CodecLengthBase, CodecLengthStep, v);
            uint32_t width = CodecLengthBase + k * CodecLengthStep;
            int64_t span_end = CodecMinCopy + ((int64_t)1 << (width > 32 ? 32 : width)) - 1;
            int32_t stop = span_end < reach ? (int32_t)span_end : reach;
            uint32_t price = far + k + 1 + (width > 32 ? 32 : width);
            for (; length <= stop; ++length)
                relax(n, j + length, price, length, distance);
        }
        if (reach > done)
            done = reach;
    }
}

// Writes the cheapest path to node end of the stretch that starts at start.
// The path is walked back once to note at each step's first node where the
// step ends: a token's end, or for a literal run the node after it, stored
// as -1 - node. A literal run leads back to the token end it starts from; its
// bytes are written with the next token.
static void emit_path(Encoder& e, OptimalNodes& n, int32_t start, int32_t end)
{
    bool literals = end > 0 && ends_with_literals(n, end);
    for (int32_t j = end; j > 0;) {
        int32_t from = literals ? j - n.run[j] : j - n.length[j];
        n.next[from] = literals ? -1 - j : j;
        literals = !literals && from > 0 && ends_with_literals(n, from);
        j = from;
    }
    for (int32_t j = 0; j < end;) {
        int32_t to = n.next[j];
        if (to < 0) {
            j = -1 - to;
            continue;
        }
        Choice c = { to - j, n.distance[to], 0 };
        emit_choice(e, start + j, c);
        j = to;
    }
}

// Enters the positions inside a token taken at pos into the tree, except
// inside a long run, whose positions all look alike; its last few are
// entered, as the chains keep them.
static void optimal_pass_over(Encoder& e, int32_t pos, const Choice& c)
{
    int32_t end = pos + c.length;
    int32_t from = pos + 1;
    if (c.distance == 0 && c.length > 2 * IndexedTail)
        from = end - IndexedTail;
    int32_t period;
    for (int32_t p = from; p < end; ++p)
        tree_insert(e.tree, p, e.settings.depth, e.settings.nice, nullptr, period);
}

// Parses one stretch from start and returns where the next one begins: after
// the stretch, or after a copy or run of at least nice bytes, which is taken
// as soon as it is met.
static int32_t optimal_stretch(Encoder& e, OptimalNodes& n, int32_t start)
{
    int32_t last = e.size - start < OptimalStretch ? e.size - start : OptimalStretch;
    for (int32_t j = 0; j <= last; ++j) {
        n.token_price[j] = NoPrice;
        n.literal_price[j] = NoPrice;
    }
    n.token_price[0] = 0;
    int32_t pending = start - e.literal_start;
    // Room for a copy from each step of the walk, one from each of the at
    // most 29 doublings of a period (from 4 up to a distance below 2^31) and
    // the far one.
    Match matches[MaxTreeSteps + 30];
    Choice taken = { 0, 0, 0 };
    int32_t j = 0;
    for (; j < last; ++j) {
        int32_t pos = start + j;
        if (j > 0)
            settle_literals(n, j, pending);
        int32_t run = run_length(e, pos);
        int found = tree_matches(e.tree, pos, e.settings.depth, e.settings.nice, matches);
        int32_t longest = found ? matches[found - 1].length : 0;
        if (run >= e.settings.nice && run >= longest) {
            taken = { run, 0, 1 };
            break;
        }
        if (longest >= e.settings.nice) {
            taken = { longest, matches[found - 1].distance, 1 };
            break;
        }
        relax_from(n, j, last, run, matches, found);
    }
    if (j == last && j > 0)
        settle_literals(n, j, pending);
    emit_path(e, n, start, j);
    int32_t pos = start + j;
    if (taken.gain) {
        emit_choice(e, pos, taken);
        optimal_pass_over(e, pos, taken);
        pos += taken.length;
    }
    return pos;
}

static void optimal_parse(Encoder& e)
{
    OptimalNodes nodes;
    nodes_open(nodes);
    int32_t pos = e.begin;
    while (pos < e.size) {
        report_progress(e, pos);
        pos = optimal_stretch(e, nodes, pos);
    }
    nodes_close(nodes);
}

// ---------------------------------------------------------------------------

static int clamp_level(int level)
{
    return level < EncoderFastestLevel ? EncoderFastestLevel : level > EncoderBestLevel ? EncoderBestLevel : level;
}

// Readies an encoder of the size bytes at data that encodes them from begin
// on, with room in its sink for about as many bytes as it encodes.
static void encoder_open(Encoder& e, const uint8_t* data, int32_t size, int32_t begin, int level,
                         EncoderProgress* progress)
{
    e.data = data;
    e.size = size;
    e.begin = begin;
    e.settings = encoder_settings[clamp_level(level)];
    e.literal_start = begin;
    e.run_start = e.run_end = 0;
    e.progress = progress;
    e.next_report = ProgressStep;
    e.sink = { nullptr, 0, 0, 0, 0 };
    size_t encoded = (size_t)(size - begin);
    sink_reserve(e.sink, encoded + encoded / 16 + 64);
}

// Enters the positions from the shape's near one up to the first to encode
// into the tree, each as the parse enters the positions it passes, so that
// the first copies of a segment find what lies before it.
static void prime_tree(Encoder& e, int32_t near)
{
    int32_t period;
    for (int32_t p = near; p < e.begin; ++p)
        tree_insert(e.tree, p, e.settings.depth, e.settings.nice, nullptr, period);
}

// Appends the tokens of the bytes from begin to the end of the input to the
// sink. The chains start at the shape's near position on their own: the
// parse indexes every position up to the one it searches.
static void encode_tokens(Encoder& e, const FinderShape& shape)
{
    if (e.settings.parse == ParseOptimal) {
        tree_open(e.tree, e.data, e.size, shape);
        prime_tree(e, shape.near);
        optimal_parse(e);
        tree_close(e.tree);
    } else {
        finder_open(e.finder, e.data, e.size, shape);
        lazy_parse(e);
        finder_close(e.finder);
    }
    flush_literals(e, e.size);
}

// Hands the sink's bytes to out; false, with them freed, when they are more
// than a String holds.
static bool sink_release(BitSink& sink, String& out)
{
    if (sink.length >= (size_t)All) {
        memory_free(sink.bytes);
        return false;
    }
    out.attach(sink.bytes, (int32_t)sink.length);
    return true;
}

bool compress(const void* data, int32_t size, int level, String& out, EncoderProgress* progress)
{
    if (size < 0 || (size > 0 && !data))
        return false;
    Encoder e;
    encoder_open(e, (const uint8_t*)data, size, 0, level, progress);
    sink_put(e.sink, CodecMagic, 32);
    sink_put(e.sink, (uint32_t)size, 32);
    if (size > 0) {
        FinderShape shape = { 0, (uint32_t)e.settings.hash_bits, (uint32_t)e.settings.window_bits, nullptr, nullptr };
        encode_tokens(e, shape);
    }
    sink_flush(e.sink);
    return sink_release(e.sink, out);
}

// ---------------------------------------------------------------------------
// Segments.

// Each level's segments are 2^bits bytes long: long enough that the copies a
// segment's start loses cost little (bench/README.md has the sizes), short
// enough that a large block has segments for every thread.
static const int segment_length_bits[EncoderBestLevel + 1] = { 23, 23, 23, 23, 23, 23, 23, 24, 25, 25 };

// The tree's head table of levels 8 and 9 has 2^24 entries. A segment's tree
// holds its history and its own bytes, 48 MiB at most, and 2^22 entries
// found the same copies there on the benchmarks' inputs for a quarter of the
// memory, which lets more segments be encoded at once.
static const uint32_t SegmentHashBits = 22;

SegmentPlan segment_plan(int level)
{
    const EncoderSettings& s = encoder_settings[clamp_level(level)];
    int32_t history = s.window_bits ? (int32_t)1 << s.window_bits : 0x7FFFFFFF;
    return { (int32_t)1 << segment_length_bits[clamp_level(level)], history };
}

// How a segment's finder or tree is made. A block of one segment is encoded
// as compress encodes it; of several, with a smaller head table, and at the
// levels whose chains reach the whole input, with the block's chains.
static FinderShape segment_shape(const EncoderSettings& s, const SegmentPlan& plan, int32_t start, int32_t size,
                                 LongTable* lent, const int32_t* chain)
{
    FinderShape shape;
    shape.near = start - (start < plan.history ? start : plan.history);
    bool several = size > plan.length;
    shape.hash_bits = several && (uint32_t)s.hash_bits > SegmentHashBits ? SegmentHashBits : (uint32_t)s.hash_bits;
    shape.window_bits = (uint32_t)s.window_bits;
    shape.lent = lent;
    shape.chain = several ? chain : nullptr;
    return shape;
}

// The chains of a whole block are made as the chains of one finder of all
// of it are, with every position entered: the parse of the whole block
// leaves the inside of long runs out, which a segment cannot know of the
// segments before it.
BlockChains::BlockChains(const void* data, int32_t size, int level)
    : chain_(nullptr), data_(data), size_(size), level_(clamp_level(level))
{
    if (memory(level, size) == 0 || size < CodecMinCopy)
        return;
    const EncoderSettings& s = encoder_settings[level_];
    chain_ = (int32_t*)memory_allocate(sizeof(int32_t) * (size_t)size);
    FinderShape shape = { 0, (uint32_t)s.hash_bits, 0, nullptr, nullptr };
    MatchFinder f;
    finder_open(f, (const uint8_t*)data, size, shape);
    memory_free(f.chain);
    f.chain = chain_;
    for (int32_t pos = 0; pos < size - 3; ++pos) {
        uint32_t h = hash_at(f, pos);
        f.chain[pos] = f.head[h];
        f.head[h] = pos;
    }
    // The last three positions have no 4 bytes and start no chain.
    for (int32_t pos = size - 3; pos < size; ++pos)
        f.chain[pos] = -1;
    f.shared_chain = true;
    finder_close(f);
}

BlockChains::~BlockChains()
{
    memory_free(chain_);
}

int64_t BlockChains::memory(int level, int32_t size)
{
    const EncoderSettings& s = encoder_settings[clamp_level(level)];
    return s.parse != ParseOptimal && s.window_bits == 0 ? (int64_t)sizeof(int32_t) * size : 0;
}

bool BlockChains::serve(const void* data, int32_t size, int level, const SegmentPlan& plan) const
{
    if (size <= plan.length || memory(level, size) == 0 || size < CodecMinCopy)
        return true;
    return chain_ && data_ == data && size_ == size && level_ == clamp_level(level);
}

PrefixTable::PrefixTable(const void* data, int32_t size) : table_(new LongTable), reached_(0)
{
    long_open(*table_, (const uint8_t*)data, size);
}

PrefixTable::PrefixTable(const PrefixTable& other) : table_(new LongTable(*other.table_)), reached_(other.reached_)
{
    size_t bytes = sizeof(uint64_t) << (64 - other.table_->shift);
    table_->head = (uint64_t*)memory_allocate(bytes);
    memcpy(table_->head, other.table_->head, bytes);
}

PrefixTable::~PrefixTable()
{
    memory_free(table_->head);
    delete table_;
}

void PrefixTable::copy_from(const PrefixTable& other)
{
    if (other.table_->shift != table_->shift) {
        memory_free(table_->head);
        table_->head = (uint64_t*)memory_allocate(sizeof(uint64_t) << (64 - other.table_->shift));
    }
    uint64_t* head = table_->head;
    *table_ = *other.table_;
    table_->head = head;
    memcpy(head, other.table_->head, sizeof(uint64_t) << (64 - other.table_->shift));
    reached_ = other.reached_;
}

// The encoder of the whole block takes in a position only once it searches
// one at least 8 bytes before the end. Many positions at once are entered
// with each one's slot requested from memory some positions before, which
// made this a fifth faster.
void PrefixTable::advance(int32_t position)
{
    if (position <= reached_)
        return;
    LongTable& t = *table_;
    int32_t last = t.size - 8;
    int32_t stop = position < last ? position : last;
    const int32_t ahead = 16 * LongStride;
    for (; t.next + ahead < stop; t.next += LongStride) {
        __builtin_prefetch(&t.head[long_hash_at(t, t.next + ahead)], 1);
        uint64_t tag = word_at(t.data + t.next + 4);
        t.head[long_hash_at(t, t.next)] = tag << 32 | (uint32_t)t.next;
    }
    long_enter_to(t, stop);
    reached_ = position;
}

int32_t PrefixTable::reached() const
{
    return reached_;
}

bool compress_segment(const void* data, int32_t size, int32_t start, int32_t end, int level,
                      const SegmentPlan& plan, PrefixTable& prefixes, const BlockChains& chains, SegmentStream& out,
                      EncoderProgress* progress)
{
    const LongTable& t = *prefixes.table_;
    if (size < 0 || start < 0 || end < start || end > size || (size > 0 && !data) || plan.length < 1
        || plan.history < 0 || t.data != (const uint8_t*)data || t.size != size || prefixes.reached_ != start
        || !chains.serve(data, size, level, plan))
        return false;
    Encoder e;
    encoder_open(e, (const uint8_t*)data, end, start, level, progress);
    if (end > start)
        encode_tokens(e, segment_shape(e.settings, plan, start, size, prefixes.table_, chains.chain_));
    prefixes.reached_ = end;
    int64_t bits = (int64_t)e.sink.length * 8 + e.sink.count;
    sink_flush(e.sink);
    if (!sink_release(e.sink, out.bytes))
        return false;
    out.bits = bits;
    return true;
}

int64_t segment_encoder_memory(int level, const SegmentPlan& plan, int32_t size)
{
    const EncoderSettings& s = encoder_settings[clamp_level(level)];
    FinderShape shape = segment_shape(s, plan, plan.history, size, nullptr, nullptr);
    int64_t held = (int64_t)plan.history + plan.length;
    held = held < size ? held : size;
    uint32_t held_bits = bit_length((uint64_t)held + LookAhead);
    uint32_t hash = held_bits > shape.hash_bits ? shape.hash_bits : held_bits < 12 ? 12 : held_bits;
    uint32_t window = shape.window_bits < held_bits ? shape.window_bits : held_bits;
    int64_t bytes = ((int64_t)sizeof(int32_t) << hash) + ((int64_t)sizeof(uint64_t) << long_bits(size));
    bytes += plan.length + plan.length / 16 + 64;
    if (s.parse == ParseOptimal)
        bytes += ((int64_t)2 * sizeof(int32_t) << window) + 6 * sizeof(int32_t) * ((int64_t)OptimalStretch + 1);
    else
        bytes += (int64_t)sizeof(int32_t) << window;
    return bytes;
}

String compress(const String& input, int level)
{
    String out;
    ignore(compress(input.c_str(), input.length(), level, out));
    return out;
}
