// The decoder of the archive's compressed blocks.
#include "archive/codec.h"

#include "core/memory.h"
#include "core/string.h"

#include <string.h>

// The stream is read in machine words, which gives its bit order directly
// only on a little-endian machine; every target of the program is one.
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The codec reads its bit stream as little-endian machine words."
#endif

// The bit reader: a 64-bit buffer of the next stream bits, lowest first,
// refilled a machine word at a time. Past the end of the stream it is filled
// with zeros while next keeps counting bytes, so that position() may pass
// end; a position beyond the end after a token means that the token needed
// bits the stream does not have. Every field of the format is read whole, so
// this one check per token matches checking every field on its own.
struct CodecBitReader {
    const uint8_t* stream;
    uint64_t bytes;    // stream length in bytes
    uint64_t end;      // stream length in bits
    uint64_t next;     // the next stream byte to load into the buffer
    uint64_t buffer;   // count bits of the stream from position() on
    uint32_t count;    // 56 to 63 after refill; bits above it are either
                       // zero or the same stream bits loaded early
};

static inline uint32_t word32_at(const uint8_t* p)
{
    uint32_t word;
    memcpy(&word, p, 4);
    return word;
}

static inline uint64_t position(const CodecBitReader& in)
{
    return in.next * 8 - in.count;
}

// The rare paths are left to the compiler to inline: the decoding loop that
// matters for speed is the fast path's, whose reader is its own.
static void refill_tail(CodecBitReader& in)
{
    while (in.count < 56) {
        uint64_t byte = in.next < in.bytes ? in.stream[in.next] : 0;
        in.buffer |= byte << in.count;
        in.next++;
        in.count += 8;
    }
}

// Brings the buffer to at least 56 bits: one unaligned word load inside the
// stream, byte by byte near its end.
static inline void refill(CodecBitReader& in)
{
    if (in.next + 8 <= in.bytes) {
        uint64_t word;
        memcpy(&word, in.stream + in.next, 8);
        in.buffer |= word << in.count;
        in.next += (63 - in.count) >> 3;
        in.count |= 56;
    } else {
        refill_tail(in);
    }
}

static inline void consume(CodecBitReader& in, uint32_t n)
{
    in.buffer >>= n;
    in.count -= n;
}

// Moves the reader to a bit position, dropping what the buffer held.
static void seek(CodecBitReader& in, uint64_t pos)
{
    in.next = pos >> 3;
    in.buffer = 0;
    in.count = 0;
    refill(in);
    consume(in, (uint32_t)(pos & 7));
}

// The number of consecutive one bits at the bottom of the buffer, at most 63:
// the count of valid bits is at most 63 too, so the cap changes no decision.
static inline uint32_t count_ones(uint64_t buffer)
{
    return (uint32_t)__builtin_ctzll(~buffer | (uint64_t)1 << 63);
}

// The width lowest bits of bits, width below 64.
static constexpr uint64_t low_bits(uint64_t bits, uint32_t width)
{
    return bits & (((uint64_t)1 << width) - 1);
}

// V(base, step) when the buffer may not hold it whole: the ones are counted
// a buffer at a time; past the end of the stream the zeros end them.
static uint32_t read_long_number(CodecBitReader& in, uint32_t base, uint32_t step)
{
    uint64_t prefix = 0;
    for (;;) {
        refill(in);
        uint32_t ones = count_ones(in.buffer);
        if (ones < in.count) {
            consume(in, ones + 1);
            prefix += ones;
            break;
        }
        prefix += in.count;
        consume(in, in.count);
    }
    uint64_t width = prefix >= 32 ? 32 : base + prefix * step;
    if (width > 32)
        width = 32;
    refill(in);
    uint32_t value = (uint32_t)low_bits(in.buffer, (uint32_t)width);
    consume(in, (uint32_t)width);
    return value;
}

// Reads V(base, step): k one bits and a zero, then min(base + k*step, 32)
// value bits. Usually the buffer already holds them all, and the number costs
// neither a refill nor a width check: a prefix of at most (32 - base) / step
// ones gives a width of at most 32.
template <uint32_t Base, uint32_t Step>
static inline uint32_t read_number(CodecBitReader& in)
{
    const uint32_t fast_ones = (32 - Base) / Step;
    uint32_t ones = count_ones(in.buffer);
    uint32_t width = Base + ones * Step;
    if (ones > fast_ones || ones + 1 + width > in.count)
        return read_long_number(in, Base, Step);
    uint32_t value = (uint32_t)low_bits(in.buffer >> (ones + 1), width);
    consume(in, ones + 1 + width);
    return value;
}

// Reads count bytes from the given stream bit position into out. The caller
// has checked that all 8 * count bits lie inside the stream; when they are
// not byte-aligned they touch one more stream byte, which then exists too.
static void copy_stream_bytes(const uint8_t* stream, uint64_t pos, uint8_t* out, uint64_t count)
{
    const uint8_t* src = stream + (pos >> 3);
    uint32_t shift = (uint32_t)(pos & 7);
    if (shift == 0) {
        memcpy(out, src, (size_t)count);
        return;
    }
    uint64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t low;
        memcpy(&low, src + i, 8);
        uint64_t bytes = low >> shift | (uint64_t)src[i + 8] << (64 - shift);
        memcpy(out + i, &bytes, 8);
    }
    for (; i < count; ++i)
        out[i] = (uint8_t)(src[i] >> shift | src[i + 1] << (8 - shift));
}

// Decodes one token that may append at most room bytes to the made ones and
// writes its bytes; false when it cannot be read whole or reaches outside
// the output. The tokens that come here are near the ends or long, so each
// is written with one plain move.
static inline bool decode_token(CodecBitReader& in, uint8_t* out, uint64_t made, uint64_t room,
                                uint64_t& length)
{
    refill(in);
    uint32_t lead = (uint32_t)in.buffer;
    if (!(lead & 1)) {
        consume(in, 1);
        length = (uint64_t)read_number<CodecLiteralBase, CodecLiteralStep>(in) + CodecMinLiterals;
        uint64_t pos = position(in);
        if (length > room || pos + length * 8 > in.end)
            return false;
        copy_stream_bytes(in.stream, pos, out + made, length);
        seek(in, pos + length * 8);
        return true;
    }
    if (!(lead & 2)) {
        consume(in, 2);
        length = (uint64_t)read_number<CodecLengthBase, CodecLengthStep>(in) + CodecMinCopy;
        uint64_t distance = (uint64_t)read_number<CodecDistanceBase, CodecDistanceStep>(in) + CodecMinDistance;
        // One branch for the four conditions: bitwise, not short-circuit.
        if ((position(in) > in.end) | (distance > made) | (length > distance) | (length > room))
            return false;
        memcpy(out + made, out + made - distance, (size_t)length);
        return true;
    }
    consume(in, 10);
    length = (uint64_t)read_number<CodecRepeatBase, CodecRepeatStep>(in) + CodecMinRepeat;
    if (position(in) > in.end || length > room)
        return false;
    memset(out + made, (uint8_t)(lead >> 2), (size_t)length);
    return true;
}

// The fast path: most tokens lie well inside the stream and the output and
// have short numbers. Those are decoded with the stream and the output as
// pointers, from one refill of the buffer and without the checks that the
// ends need. Any other token is left unread to decode_token, which also
// rejects whatever is invalid.
//
// While at least FastStreamBytes stream bytes follow the next one to load,
// a token, a literal run of up to 16 bytes and the words loaded for it lie
// inside the stream. While at least FastRoom output bytes are to go, a token
// may store FastMove bytes whatever its length, and a longer copy up to 15
// bytes past its end when the output has room for them: the tokens after it
// write their own bytes over the surplus.
static const uint64_t FastStreamBytes = 40;
static const uint64_t FastRoom = 64;
static const uint64_t FastMove = 48;

// Prefixes of at most these many ones: a copy's two numbers then take at
// most 19 and 34 bits, so that any token fits the 56 bits of a refilled
// buffer.
static const uint32_t FastLiteralOnes = 1;    // runs of up to 16 bytes
static const uint32_t FastLengthOnes = 8;     // copies of up to 2051 bytes
static const uint32_t FastDistanceOnes = 7;   // up to 64 MiB back
static const uint32_t FastRepeatOnes = 10;    // runs of up to 2050 bytes

// A literal run's header, its token bit and count, is at most 7 bits on the
// fast path; a table of the 6 bits after the token bit gives the run's length
// in its high byte and the header's bits in its low byte, or 0 for a longer
// header. The lookup is quicker than counting the prefix.
static const uint32_t LiteralHeaderBits = 7;
static const uint32_t LiteralHeaders = 1u << (LiteralHeaderBits - 1);

// The fast path's reader: the stream as a pointer to the next byte to load.
struct FastReader {
    const uint8_t* next;
    uint64_t buffer;
    uint32_t count;
};

// The count of one bits at the bottom of bits, whose top bit is 0.
static constexpr uint32_t leading_ones(uint64_t bits)
{
    return (uint32_t)__builtin_ctzll(~bits);
}

struct LiteralHeaderTable {
    uint16_t entries[LiteralHeaders];
};

static constexpr LiteralHeaderTable make_literal_headers()
{
    LiteralHeaderTable table = {};
    for (uint32_t bits = 0; bits < LiteralHeaders; ++bits) {
        uint32_t ones = leading_ones(bits | LiteralHeaders);
        uint32_t width = CodecLiteralBase + ones * CodecLiteralStep;
        uint32_t length = (uint32_t)low_bits(bits >> (ones + 1), width) + CodecMinLiterals;
        table.entries[bits] = ones > FastLiteralOnes ? 0 : (uint16_t)(length << 8 | (1 + ones + 1 + width));
    }
    return table;
}

static constexpr LiteralHeaderTable literal_headers = make_literal_headers();

// The 16 stream bytes that start shift bits into the byte at src.
static inline void load_stream_16(const uint8_t* src, uint32_t shift, uint8_t* out)
{
    uint64_t a, b, c;
    memcpy(&a, src, 8);
    memcpy(&b, src + 8, 8);
    memcpy(&c, src + 16, 8);
    // Shifting by 1 and then by 63 - shift moves by 64 - shift without the
    // undefined shift by 64 when shift is 0.
    uint64_t low = a >> shift | (b << 1) << (63 - shift);
    uint64_t high = b >> shift | (c << 1) << (63 - shift);
    memcpy(out, &low, 8);
    memcpy(out + 8, &high, 8);
}

// Moves FastMove bytes, all loaded before any is stored. Whatever the length
// of the copy, up to FastMove, one move of the same bytes serves it: fewer
// branches decode faster than fewer bytes moved. Six words in registers are
// faster than a block move through the stack.
static inline void move_fast(uint8_t* dst, const uint8_t* src)
{
    uint64_t a, b, c, d, e, f;
    memcpy(&a, src, 8);
    memcpy(&b, src + 8, 8);
    memcpy(&c, src + 16, 8);
    memcpy(&d, src + 24, 8);
    memcpy(&e, src + 32, 8);
    memcpy(&f, src + 40, 8);
    memcpy(dst, &a, 8);
    memcpy(dst + 8, &b, 8);
    memcpy(dst + 16, &c, 8);
    memcpy(dst + 24, &d, 8);
    memcpy(dst + 32, &e, 8);
    memcpy(dst + 40, &f, 8);
}

// Moves a copy longer than FastMove 16 bytes at a time, into room for up to
// 15 more. Its distance is at least its length, so each move reads bytes
// made before the token or stored by the moves before it.
static inline void move_16s(uint8_t* dst, const uint8_t* src, uint64_t length)
{
    for (uint64_t i = 0; i < length; i += 16) {
        uint64_t a, b;
        memcpy(&a, src + i, 8);
        memcpy(&b, src + i + 8, 8);
        memcpy(dst + i, &a, 8);
        memcpy(dst + i + 8, &b, 8);
    }
}

// Moves the reader to the stream bytes shift bits into the byte at start.
static inline void restart_at(FastReader& in, const uint8_t* start, uint32_t shift)
{
    uint64_t word;
    memcpy(&word, start, 8);
    in.next = start + 7;
    in.buffer = word >> shift;
    in.count = 56 - shift;
}

// Where a literal run starts: the buffer's bits after its header begin so
// many bits before the next byte to load, a whole number of bytes less a
// shift. Its end, a whole number of bytes on, has the same shift.
static inline const uint8_t* run_start(const FastReader& in, uint32_t header, uint32_t& shift)
{
    uint32_t left = in.count - header;
    shift = (0 - left) & 7;
    return in.next - ((left + 7) >> 3);
}

// A literal run with a short header: from the buffer when it holds the run,
// otherwise from the stream, after which the reader moves past it.
static inline bool take_fast_literals(FastReader& in, uint8_t*& op)
{
    uint32_t entry = literal_headers.entries[(in.buffer >> 1) & (LiteralHeaders - 1)];
    if (!entry)
        return false;
    uint32_t header = entry & 0xFF;
    uint32_t length = entry >> 8;
    // Six bytes and a header of up to 7 bits fit the 56 bits of the buffer.
    if (length <= 6) {
        uint64_t bytes = in.buffer >> header;
        memcpy(op, &bytes, 8);
        in.buffer >>= header + length * 8;
        in.count -= header + length * 8;
    } else {
        uint32_t shift;
        const uint8_t* start = run_start(in, header, shift);
        load_stream_16(start, shift, op);
        restart_at(in, start + length, shift);
    }
    op += length;
    return true;
}

static inline bool take_fast_copy(FastReader& in, uint8_t*& op, const uint8_t* out, const uint8_t* end)
{
    uint32_t ones = leading_ones(in.buffer >> 2);
    if (ones > FastLengthOnes)
        return false;
    uint32_t width = CodecLengthBase + ones * CodecLengthStep;
    uint64_t length = low_bits(in.buffer >> (2 + ones + 1), width) + CodecMinCopy;
    uint32_t taken = 2 + ones + 1 + width;
    uint64_t rest = in.buffer >> taken;
    ones = leading_ones(rest);
    if (ones > FastDistanceOnes)
        return false;
    width = CodecDistanceBase + ones * CodecDistanceStep;
    uint64_t distance = low_bits(rest >> (ones + 1), width) + CodecMinDistance;
    if (distance > (uint64_t)(op - out) || length > distance)
        return false;
    if (length <= FastMove)
        move_fast(op, op - distance);
    else if (length + 16 <= (uint64_t)(end - op))
        move_16s(op, op - distance, length);
    else
        return false;
    op += length;
    taken += ones + 1 + width;
    in.buffer >>= taken;
    in.count -= taken;
    return true;
}

static inline bool take_fast_repeat(FastReader& in, uint8_t*& op)
{
    uint32_t ones = leading_ones(in.buffer >> 10);
    if (ones > FastRepeatOnes)
        return false;
    uint32_t width = CodecRepeatBase + ones * CodecRepeatStep;
    uint64_t length = low_bits(in.buffer >> (10 + ones + 1), width) + CodecMinRepeat;
    if (length > FastMove)
        return false;
    uint64_t fill = 0x0101010101010101ull * (uint8_t)(in.buffer >> 2);
    for (uint64_t i = 0; i < FastMove; i += 8)
        memcpy(op + i, &fill, 8);
    op += length;
    uint32_t taken = 10 + ones + 1 + width;
    in.buffer >>= taken;
    in.count -= taken;
    return true;
}

// Decodes tokens on the fast path while the ends are far enough, and leaves
// the reader before the first token it does not take; made grows by the
// bytes decoded.
static void decode_fast_tokens(CodecBitReader& reader, uint8_t* out, uint64_t& made, uint64_t size)
{
    if (reader.bytes < FastStreamBytes || size - made < FastRoom)
        return;
    FastReader in = { reader.stream + reader.next, reader.buffer, reader.count };
    const uint8_t* next_limit = reader.stream + (reader.bytes - FastStreamBytes);
    uint8_t* op = out + made;
    uint8_t* op_limit = out + (size - FastRoom);
    const uint8_t* end = out + size;
    while (in.next <= next_limit && op <= op_limit) {
        uint64_t word;
        memcpy(&word, in.next, 8);
        in.buffer |= word << in.count;
        in.next += (63 - in.count) >> 3;
        in.count |= 56;
        if (!(in.buffer & 1)) {
            if (!take_fast_literals(in, op))
                break;
        } else if (!(in.buffer & 2)) {
            if (!take_fast_copy(in, op, out, end))
                break;
        } else if (!take_fast_repeat(in, op)) {
            break;
        }
    }
    reader.next = (uint64_t)(in.next - reader.stream);
    reader.buffer = in.buffer;
    reader.count = in.count;
    made = (uint64_t)(op - out);
}

// Decodes tokens until size bytes are in out; false as soon as a token cannot
// be read whole, reaches outside the output, or would pass size. Most tokens
// take the fast path, the others the checked one.
static bool decode_tokens(CodecBitReader in, uint8_t* out, uint64_t size)
{
    uint64_t made = 0;
    while (made < size) {
        decode_fast_tokens(in, out, made, size);
        if (made >= size)
            break;
        uint64_t length;
        if (!decode_token(in, out, made, size - made, length))
            return false;
        made += length;
    }
    return true;
}

bool decompress(char*& data, int32_t& size)
{
    if (!data || size < CodecHeaderSize)
        return false;
    const uint8_t* block = (const uint8_t*)data;
    if (word32_at(block) != CodecMagic)
        return false;
    int32_t want = (int32_t)word32_at(block + 4);
    if (want < 0)
        return false;
    // The output is allocated once, at its final size plus the NUL that a
    // String adopting it needs.
    uint8_t* out = (uint8_t*)memory_allocate((size_t)want + 1);
    uint64_t stream_bytes = (uint64_t)(size - CodecHeaderSize);
    CodecBitReader in = { block + CodecHeaderSize, stream_bytes, stream_bytes * 8, 0, 0, 0 };
    if (!decode_tokens(in, out, (uint64_t)want)) {
        memory_free(out);
        return false;
    }
    out[want] = 0;
    data = (char*)out;
    size = want;
    return true;
}

bool decompress(String& buffer)
{
    char* data = buffer.data();
    int32_t size = buffer.length();
    if (!decompress(data, size))
        return false;
    buffer.attach(data, size);
    return true;
}
