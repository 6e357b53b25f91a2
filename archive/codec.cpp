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

// The read position in the bit stream. The position may run past the end:
// bits there read as 0, and a position beyond the end after a token means
// that the token needed bits the stream does not have. Every field of the
// format is read whole, so this one check at the end of a token matches
// checking every field on its own.
struct CodecBitReader {
    const uint8_t* stream;
    uint64_t bytes;    // stream length in bytes
    uint64_t end;      // stream length in bits
    uint64_t pos;      // the next bit to consume
};

static inline uint32_t word32_at(const uint8_t* p)
{
    uint32_t word;
    memcpy(&word, p, 4);
    return word;
}

// At least 57 stream bits from the read position, first bit lowest, with
// zeros past the end. Reads no byte outside the stream.
static inline uint64_t peek_bits(const CodecBitReader& in)
{
    uint64_t byte = in.pos >> 3;
    uint64_t word = 0;
    if (byte + 8 <= in.bytes)
        memcpy(&word, in.stream + byte, 8);
    else if (byte < in.bytes)
        memcpy(&word, in.stream + byte, (size_t)(in.bytes - byte));
    return word >> (in.pos & 7);
}

// Reads V(base, step): k one bits and a zero, then min(base + k*step, 32)
// value bits. A prefix longer than one peek is followed word by word; past the
// end of the stream the zeros end it at once.
template <int Base, int Step>
static inline uint32_t read_number(CodecBitReader& in)
{
    uint64_t prefix = 0;
    uint64_t word;
    uint32_t valid;
    uint64_t ones;
    for (;;) {
        word = peek_bits(in);
        valid = 64 - (uint32_t)(in.pos & 7);
        // The shift in peek_bits fills the top with zeros, so ones <= valid.
        ones = ~word ? (uint64_t)__builtin_ctzll(~word) : 64;
        if (ones < valid)
            break;
        in.pos += valid;
        prefix += valid;
    }
    prefix += ones;
    uint32_t width = prefix >= 32 ? 32 : (uint32_t)(Base + prefix * Step);
    if (width > 32)
        width = 32;
    uint64_t mask = ((uint64_t)1 << width) - 1;
    uint32_t used = (uint32_t)ones + 1;    // the prefix bits in this word and its zero
    uint64_t value;
    if (used + width <= valid) {
        value = (word >> used) & mask;
    } else {
        in.pos += used;
        used = 0;
        value = peek_bits(in) & mask;
    }
    in.pos += used + width;
    return (uint32_t)value;
}

// Moves count literal bytes from the read position into out. The caller has
// checked that all 8 * count bits lie inside the stream; when the bytes are
// not byte-aligned they touch one more stream byte, which then exists too.
static void copy_literals(CodecBitReader& in, uint8_t* out, uint64_t count)
{
    const uint8_t* src = in.stream + (in.pos >> 3);
    uint32_t shift = (uint32_t)(in.pos & 7);
    in.pos += count * 8;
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

// Appends length bytes from distance back. length <= distance, so source and
// destination never overlap; short copies move 16 bytes at once when both the
// distance and the room left in the output allow it (the surplus bytes are
// overwritten by later tokens).
static inline void copy_match(uint8_t* out, uint64_t made, uint64_t room, uint64_t length,
                              uint64_t distance)
{
    uint8_t* dst = out + made;
    const uint8_t* src = dst - distance;
    if (length <= 16 && distance >= 16 && room >= 16) {
        uint64_t a, b;
        memcpy(&a, src, 8);
        memcpy(&b, src + 8, 8);
        memcpy(dst, &a, 8);
        memcpy(dst + 8, &b, 8);
        return;
    }
    memcpy(dst, src, (size_t)length);
}

// Decodes tokens until size bytes are in out; false as soon as a token cannot
// be read whole, reaches outside the output, or would pass size.
static bool decode_tokens(CodecBitReader& in, uint8_t* out, uint64_t size)
{
    uint64_t made = 0;
    while (made < size) {
        uint64_t lead = peek_bits(in);
        if (!(lead & 1)) {
            in.pos += 1;
            uint64_t count = (uint64_t)read_number<CodecLiteralBase, CodecLiteralStep>(in) + CodecMinLiterals;
            if (count > size - made || in.pos + count * 8 > in.end)
                return false;
            copy_literals(in, out + made, count);
            made += count;
        } else if (!(lead & 2)) {
            in.pos += 2;
            uint64_t length = (uint64_t)read_number<CodecLengthBase, CodecLengthStep>(in) + CodecMinCopy;
            uint64_t distance = (uint64_t)read_number<CodecDistanceBase, CodecDistanceStep>(in) + CodecMinDistance;
            if (in.pos > in.end || distance > made || length > distance || length > size - made)
                return false;
            copy_match(out, made, size - made, length, distance);
            made += length;
        } else {
            uint8_t value = (uint8_t)(lead >> 2);
            in.pos += 10;
            uint64_t count = (uint64_t)read_number<CodecRepeatBase, CodecRepeatStep>(in) + CodecMinRepeat;
            if (in.pos > in.end || count > size - made)
                return false;
            memset(out + made, value, (size_t)count);
            made += count;
        }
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
    CodecBitReader in = { block + CodecHeaderSize, stream_bytes, stream_bytes * 8, 0 };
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
