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

// This and the other rare paths are inlined too, so that no call takes the
// address of the decoding loop's reader, which then stays in registers.
static inline __attribute__((always_inline)) void refill_tail(CodecBitReader& in)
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

// V(base, step) when the buffer may not hold it whole: the ones are counted
// a buffer at a time; past the end of the stream the zeros end them.
static inline __attribute__((always_inline)) uint32_t read_long_number(CodecBitReader& in, uint32_t base,
                                                                       uint32_t step)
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
    uint32_t value = (uint32_t)(in.buffer & (((uint64_t)1 << width) - 1));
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
    uint32_t value = (uint32_t)((in.buffer >> (ones + 1)) & (((uint64_t)1 << width) - 1));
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

// Copies length bytes (at least 4) from src to dst, which do not overlap.
// When room bytes from dst may be written, a copy of up to 32 bytes moves 16
// or 32, all loaded before any is stored: the surplus lands beyond the
// token's end, where the following tokens write their own bytes over it, as
// they do over the surplus of a short literal run.
static inline void copy_match(uint8_t* dst, const uint8_t* src, uint64_t length, uint64_t room)
{
    if (length <= 16 && room >= 16) {
        uint64_t a, b;
        memcpy(&a, src, 8);
        memcpy(&b, src + 8, 8);
        memcpy(dst, &a, 8);
        memcpy(dst + 8, &b, 8);
    } else if (length <= 32 && room >= 32) {
        uint64_t a, b, c, d;
        memcpy(&a, src, 8);
        memcpy(&b, src + 8, 8);
        memcpy(&c, src + 16, 8);
        memcpy(&d, src + 24, 8);
        memcpy(dst, &a, 8);
        memcpy(dst + 8, &b, 8);
        memcpy(dst + 16, &c, 8);
        memcpy(dst + 24, &d, 8);
    } else if (length <= 8) {
        uint32_t a, b;
        memcpy(&a, src, 4);
        memcpy(&b, src + length - 4, 4);
        memcpy(dst, &a, 4);
        memcpy(dst + length - 4, &b, 4);
    } else {
        memcpy(dst, src, (size_t)length);
    }
}

// Decodes one token that may append at most room bytes to the made ones and
// writes its bytes; false when it cannot be read whole or reaches outside
// the output.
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
        if (length <= 7) {
            if (length * 8 > in.count)
                refill(in);
            uint64_t bytes = in.buffer;
            if (room >= 8)
                memcpy(out + made, &bytes, 8);
            else
                memcpy(out + made, &bytes, (size_t)length);
            consume(in, (uint32_t)length * 8);
        } else {
            copy_stream_bytes(in.stream, pos, out + made, length);
            seek(in, pos + length * 8);
        }
        return true;
    }
    if (!(lead & 2)) {
        consume(in, 2);
        length = (uint64_t)read_number<CodecLengthBase, CodecLengthStep>(in) + CodecMinCopy;
        uint64_t distance = (uint64_t)read_number<CodecDistanceBase, CodecDistanceStep>(in) + CodecMinDistance;
        // One branch for the four conditions: bitwise, not short-circuit.
        if ((position(in) > in.end) | (distance > made) | (length > distance) | (length > room))
            return false;
        copy_match(out + made, out + made - distance, length, room);
        return true;
    }
    consume(in, 10);
    length = (uint64_t)read_number<CodecRepeatBase, CodecRepeatStep>(in) + CodecMinRepeat;
    if (position(in) > in.end || length > room)
        return false;
    memset(out + made, (uint8_t)(lead >> 2), (size_t)length);
    return true;
}

// Decodes tokens until size bytes are in out; false as soon as a token cannot
// be read whole, reaches outside the output, or would pass size.
static bool decode_tokens(CodecBitReader in, uint8_t* out, uint64_t size)
{
    uint64_t made = 0;
    while (made < size) {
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
