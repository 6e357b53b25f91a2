// The codec's decoder against blocks assembled bit by bit.
#include "archive/codec.h"

#include "core/memory.h"
#include "core/string.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Writes a block by hand: fields least significant bit first, the variable
// numbers with an explicit prefix length so that tests can choose it.
class BitWriter {
public:
    void bit(int b) { bits(b, 1); }
    void bits(uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i) {
            if (count_ % 8 == 0)
                stream_.append('\0');
            if (value >> i & 1)
                stream_.data()[count_ / 8] |= (char)(1 << (count_ % 8));
            ++count_;
        }
    }
    void ones(int k)
    {
        for (int i = 0; i < k; ++i)
            bit(1);
    }
    // V(base, step) with a prefix of k ones; the value takes min(width, 32) bits.
    void number(int base, int step, int k, uint64_t value)
    {
        ones(k);
        bit(0);
        int width = base + k * step;
        bits(value, width > 32 ? 32 : width);
    }
    // k < 0: the shortest prefix that holds the count.
    void literals(const char* text, int k = -1)
    {
        int n = (int)strlen(text);
        bit(0);
        number(2, 2, k < 0 ? minimal_prefix(2, 2, (uint64_t)(n - 1)) : k, (uint64_t)(n - 1));
        for (int i = 0; i < n; ++i)
            bits((unsigned char)text[i], 8);
    }
    void copy(uint64_t length, uint64_t distance, int length_k = -1, int distance_k = -1)
    {
        bit(1);
        bit(0);
        number(2, 1, length_k < 0 ? minimal_prefix(2, 1, length - 4) : length_k, length - 4);
        number(12, 2, distance_k < 0 ? minimal_prefix(12, 2, distance - 4) : distance_k, distance - 4);
    }
    void repeat(unsigned char value, uint64_t count, int k = -1)
    {
        bit(1);
        bit(1);
        bits(value, 8);
        number(1, 1, k < 0 ? minimal_prefix(1, 1, count - 3) : k, count - 3);
    }
    uint64_t size() const { return count_; }
    // The header and the stream so far; magic and U as given.
    String block(int32_t uncompressed, uint32_t magic = CodecMagic) const
    {
        String out;
        out.set_length(8);
        out.put_int32(0, magic);
        out.put_int32(4, (uint32_t)uncompressed);
        out.append(stream_);
        return out;
    }

private:
    static int minimal_prefix(int base, int step, uint64_t value)
    {
        int k = 0;
        while (base + k * step < 32 && value >> (base + k * step) != 0)
            ++k;
        return k;
    }
    String stream_;
    uint64_t count_ = 0;
};

// Decodes a copy of the block through the String form.
bool decode(const String& block, String& out)
{
    out = block;
    return decompress(out);
}

void expect_decodes(const String& block, const String& want)
{
    String out;
    ASSERT_TRUE(decode(block, out));
    ASSERT_EQ(out.length(), want.length());
    EXPECT_EQ(0, memcmp(out.c_str(), want.c_str(), (size_t)want.length()));
    EXPECT_EQ(0, out.c_str()[out.length()]);
}

void expect_fails(const String& block)
{
    String out = block;
    EXPECT_FALSE(decompress(out));
    EXPECT_TRUE(out == block) << "a failed decode must leave the String as it was";
}

TEST(Codec, EmptyOutputSucceedsWithAnyStream)
{
    BitWriter w;
    expect_decodes(w.block(0), String());
    w.bits(0xDEADBEEF, 32);
    w.repeat('x', 1000);
    expect_decodes(w.block(0), String());
}

TEST(Codec, HeaderOnlyBlock)
{
    BitWriter w;
    expect_decodes(w.block(0), String());
    expect_fails(w.block(1));
}

TEST(Codec, SingleLiteralBitByBit)
{
    BitWriter w;
    w.bit(0);            // literal run
    w.bits(0, 1);        // prefix: k = 0
    w.bits(0, 2);        // value 0: one byte
    w.bits('A', 8);
    ASSERT_EQ(12u, w.size());
    expect_decodes(w.block(1), "A");
}

TEST(Codec, RepeatOfFourSpacesBitByBit)
{
    BitWriter w;
    w.bits(3, 2);        // 1 1: repeat
    w.bits(0x20, 8);
    w.bit(0);            // prefix k = 0
    w.bit(1);            // value 1: 1 + 3 copies
    expect_decodes(w.block(4), "    ");
}

TEST(Codec, CopyOfFourAfterFour)
{
    BitWriter w;
    w.literals("abcd");
    w.copy(4, 4);
    expect_decodes(w.block(8), "abcdabcd");
}

TEST(Codec, LongPrefixesGiveTheSameValue)
{
    // The value 2 of a literal run with prefixes of 0, 1, 5 and 9 ones; the
    // last one's width, 20, still holds it.
    for (int k : { 0, 1, 5, 9 }) {
        BitWriter w;
        w.literals("xyz", k);
        expect_decodes(w.block(3), "xyz");
    }
}

TEST(Codec, WidthAboveThirtyTwoReadsThirtyTwoBits)
{
    // V(12, 2) with eleven ones has width 34; only 32 value bits are read,
    // and the literal run after it must start right behind them.
    BitWriter w;
    w.literals("abcd");
    w.bit(1);
    w.bit(0);
    w.number(2, 1, 0, 0);          // length 4
    w.number(12, 2, 11, 0);        // distance 4, 32 value bits
    w.literals("X");
    expect_decodes(w.block(9), "abcdabcdX");
}

TEST(Codec, PrefixLongerThanAMachineWord)
{
    // 200 ones: the prefix spans several 64-bit reads; the width is capped at 32.
    BitWriter w;
    w.bit(0);
    w.number(2, 2, 200, 2);
    w.bits('p', 8);
    w.bits('q', 8);
    w.bits('r', 8);
    w.repeat('-', 3);
    expect_decodes(w.block(6), "pqr---");
}

TEST(Codec, MixedTokensAndAlignments)
{
    // Literal runs at every bit alignment, long enough for the word-wise path,
    // then copies near and far, long and short, and repeats; trailing bits
    // after the last token are ignored.
    String want;
    BitWriter w;
    const char* texts[] = { "The quick brown fox ", "jumps over", " the lazy dog. 0123456789abcdef" };
    for (int k = 0; k < 8; ++k) {
        // A one-byte run with a prefix of k ones is 4 + 3k + 8 bits long, so
        // the runs after it start at every bit alignment in turn.
        w.literals("#", k);
        want.append('#');
        for (const char* text : texts) {
            w.literals(text);
            want.append(text);
        }
    }
    w.copy(20, 20);
    want.append(want.substring(want.length() - 20, 20));
    w.copy(300, (uint64_t)want.length());
    want.append(want.substring(0, 300));
    w.copy(5, 16);
    want.append(want.substring(want.length() - 16, 5));
    w.repeat('\0', 3);
    want.append(String("\0\0\0", 3));
    w.repeat(0xFF, 5000);
    for (int i = 0; i < 5000; ++i)
        want.append('\xFF');
    w.copy(17, 5000);    // inside the run
    for (int i = 0; i < 17; ++i)
        want.append('\xFF');
    w.literals("end");
    want.append("end");
    w.bits(0x5, 3);
    expect_decodes(w.block(want.length()), want);
}

TEST(Codec, CopiesEndingAtOrNearTheOutputEnd)
{
    // Copies at the output's end or a few bytes before a last literal run,
    // where a move of a fixed 16 to 48 bytes would pass the end.
    struct Case {
        int length;
        const char* after;
        const char* want;
    };
    const char* text = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    const Case cases[] = {
        { 5, "", "0123456789ABCDEFGHIJKLMNOPQRSTUV01234" },
        { 20, "", "0123456789ABCDEFGHIJKLMNOPQRSTUV0123456789ABCDEFGHIJ" },
        { 20, "xyz", "0123456789ABCDEFGHIJKLMNOPQRSTUV0123456789ABCDEFGHIJxyz" },
        { 32, "", "0123456789ABCDEFGHIJKLMNOPQRSTUV0123456789ABCDEFGHIJKLMNOPQRSTUV" },
    };
    for (const Case& c : cases) {
        BitWriter w;
        w.literals(text);
        w.copy((uint64_t)c.length, 32);
        if (*c.after)
            w.literals(c.after);
        SCOPED_TRACE(c.want);
        expect_decodes(w.block((int32_t)strlen(c.want)), c.want);
    }
}

// One token, written with chosen prefix lengths (-1: the shortest) and
// appended to the output it should give.
struct Token {
    char kind;    // 'l' literal run, 'c' copy, 'r' repeat
    uint64_t length;
    uint64_t distance;
    int length_prefix;
    int distance_prefix;
};

void write_token(BitWriter& w, String& want, const Token& t)
{
    if (t.kind == 'l') {
        String text;
        for (uint64_t i = 0; i < t.length; ++i)
            text.append((char)('a' + (want.length() + (int32_t)i) % 26));
        w.literals(text.c_str(), t.length_prefix);
        want.append(text);
    } else if (t.kind == 'c') {
        w.copy(t.length, t.distance, t.length_prefix, t.distance_prefix);
        // A copy from before the start gives no bytes; the placeholders
        // keep the size that accepting it would make.
        for (uint64_t i = 0; i < t.length; ++i)
            want.append(t.distance <= (uint64_t)want.length() ? want.c_str()[want.length() - (int32_t)t.distance] : '?');
    } else {
        w.repeat('=', t.length, t.length_prefix);
        for (uint64_t i = 0; i < t.length; ++i)
            want.append('=');
    }
}

// 3,000 literal bytes in runs of 15, which keep a token after them far from
// the start of the stream and the output.
void write_literal_stretch(BitWriter& w, String& want)
{
    for (int i = 0; i < 200; ++i)
        write_token(w, want, { 'l', 15, 0, -1, -1 });
}

TEST(Codec, TokensFarFromTheEnds)
{
    // Each case's token lies between 3,000 literal bytes and 3,000 more, where
    // the stream and the output are far from their ends, at every bit
    // alignment: lengths and prefixes on both sides of the limits of the
    // quick way such tokens are read, and invalid tokens, which must fail
    // there as anywhere.
    struct Case {
        Token token;
        bool valid;
    };
    const Case cases[] = {
        { { 'l', 1, 0, -1, -1 }, true },
        { { 'l', 6, 0, -1, -1 }, true },
        { { 'l', 7, 0, -1, -1 }, true },
        { { 'l', 16, 0, -1, -1 }, true },
        { { 'l', 17, 0, -1, -1 }, true },
        { { 'l', 200, 0, -1, -1 }, true },
        { { 'l', 3, 0, 2, -1 }, true },
        { { 'l', 3, 0, 9, -1 }, true },
        { { 'c', 4, 4, -1, -1 }, true },
        { { 'c', 16, 16, -1, -1 }, true },
        { { 'c', 17, 17, -1, -1 }, true },
        { { 'c', 48, 48, -1, -1 }, true },
        { { 'c', 49, 60, -1, -1 }, true },
        { { 'c', 200, 300, -1, -1 }, true },
        { { 'c', 2051, 2500, -1, -1 }, true },
        { { 'c', 2052, 2500, -1, -1 }, true },
        { { 'c', 20, 100, 8, -1 }, true },
        { { 'c', 20, 100, 9, -1 }, true },
        { { 'c', 20, 100, -1, 7 }, true },
        { { 'c', 20, 100, -1, 8 }, true },
        { { 'r', 3, 0, -1, -1 }, true },
        { { 'r', 48, 0, -1, -1 }, true },
        { { 'r', 49, 0, -1, -1 }, true },
        { { 'r', 2050, 0, -1, -1 }, true },
        { { 'r', 2051, 0, -1, -1 }, true },
        { { 'r', 5, 0, 10, -1 }, true },
        { { 'r', 5, 0, 11, -1 }, true },
        { { 'c', 10, 8, -1, -1 }, false },
        { { 'c', 48, 47, -1, -1 }, false },
        { { 'c', 4, 3002, -1, -1 }, false },
        { { 'c', 4, 100000, -1, -1 }, false },
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(testing::Message() << c.token.kind << " " << c.token.length << " " << c.token.distance
                                            << " prefixes " << c.token.length_prefix << " "
                                            << c.token.distance_prefix << " alignment " << k);
            BitWriter w;
            String want;
            write_token(w, want, { 'l', 1, 0, k, -1 });
            write_literal_stretch(w, want);
            write_token(w, want, c.token);
            write_literal_stretch(w, want);
            if (c.valid)
                expect_decodes(w.block(want.length()), want);
            else
                expect_fails(w.block(want.length()));
        }
    }
}

TEST(Codec, TokensEndingAtTheOutputEndOfALongStream)
{
    // Tokens that end the output, or a few bytes before a last literal run,
    // after 3,000 literal bytes and with 64 unused bytes after the last
    // token, so that the stream is far from its end while the output is
    // near its own: a move of a fixed 48 bytes, or of 16 at a time, would
    // pass the end.
    const Token tokens[] = {
        { 'c', 45, 100, -1, -1 },
        { 'c', 49, 100, -1, -1 },
        { 'c', 64, 64, -1, -1 },
        { 'c', 100, 1000, -1, -1 },
        { 'c', 2051, 2051, -1, -1 },
        { 'r', 45, 0, -1, -1 },
        { 'r', 64, 0, -1, -1 },
        { 'r', 100, 0, -1, -1 },
        { 'l', 16, 0, -1, -1 },
        { 'l', 70, 0, -1, -1 },
    };
    for (const Token& token : tokens) {
        for (const char* after : { "", "xyz" }) {
            SCOPED_TRACE(testing::Message() << token.kind << " " << token.length << " then \"" << after << "\"");
            BitWriter w;
            String want;
            write_literal_stretch(w, want);
            write_token(w, want, token);
            if (*after)
                write_token(w, want, { 'l', (uint64_t)strlen(after), 0, -1, -1 });
            for (int i = 0; i < 8; ++i)
                w.bits(0, 64);
            expect_decodes(w.block(want.length()), want);
        }
    }
}

TEST(Codec, PointerFormHandsOverANewBlock)
{
    BitWriter w;
    w.literals("abcd");
    w.copy(4, 4);
    String block = w.block(8);
    String before = block;
    char* data = block.data();
    int32_t size = block.length();
    ASSERT_TRUE(decompress(data, size));
    EXPECT_NE(data, block.data());
    EXPECT_EQ(8, size);
    EXPECT_EQ(0, memcmp(data, "abcdabcd", 9));
    EXPECT_TRUE(block == before);
    memory_free(data);
}

TEST(Codec, PointerFormFailureLeavesBothUnchanged)
{
    BitWriter w;
    w.literals("abc");
    String block = w.block(4);
    char* data = block.data();
    int32_t size = block.length();
    EXPECT_FALSE(decompress(data, size));
    EXPECT_EQ(block.data(), data);
    EXPECT_EQ(block.length(), size);

    char* none = nullptr;
    int32_t zero = 8;
    EXPECT_FALSE(decompress(none, zero));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(8, zero);
}

TEST(Codec, Failures)
{
    struct Case {
        const char* name;
        String block;
    };
    BitWriter abcd;
    abcd.literals("abcd");
    BitWriter copy_too_long = abcd;
    copy_too_long.copy(5, 4);
    BitWriter copy_before_start = abcd;
    copy_before_start.copy(4, 5);
    BitWriter past_end;    // U - 1 bytes, then a repeat of four
    past_end.literals("abc");
    past_end.repeat('z', 4);
    BitWriter short_stream;
    short_stream.literals("abc");
    BitWriter cut_literals;    // a run of three of which two bytes are there
    cut_literals.bit(0);
    cut_literals.number(2, 2, 0, 2);
    cut_literals.bits('a', 8);
    cut_literals.bits('b', 8);
    BitWriter cut_repeat;    // the repeat's byte has only 6 bits
    cut_repeat.bits(3, 2);
    cut_repeat.bits(0x41, 6);
    BitWriter cut_number;    // the value of V(12, 2) lacks bits
    cut_number.literals("abcd");
    cut_number.bits(1, 2);
    cut_number.number(2, 1, 0, 0);
    cut_number.bit(0);
    EXPECT_EQ(42u, cut_number.size());    // 6 bits left for a 12-bit value
    // Seven literals with a prefix of six ones end at bit 78 (60 + 3k); a
    // literal token and a single bit for its number fill the tenth byte.
    BitWriter one_bit_left_zero;
    one_bit_left_zero.literals("abcdefg", 6);
    BitWriter one_bit_left_one = one_bit_left_zero;
    one_bit_left_zero.bits(0, 2);
    one_bit_left_one.bits(2, 2);
    EXPECT_EQ(80u, one_bit_left_zero.size());
    BitWriter huge_literals;    // 2^32 literals: the count must not wrap
    huge_literals.bit(0);
    huge_literals.number(2, 2, 15, 0xFFFFFFFFu);
    huge_literals.bits(0, 64);
    BitWriter huge_repeat;    // 2^32 + 2 copies, which wraps to 2 in 32 bits
    huge_repeat.bits(3, 2);
    huge_repeat.bits('r', 8);
    huge_repeat.number(1, 1, 31, 0xFFFFFFFFu);
    BitWriter huge_copy;    // length 2^32 + 3, which wraps to 3 in 32 bits
    huge_copy.literals("abcd");
    huge_copy.bits(1, 2);
    huge_copy.number(2, 1, 30, 0xFFFFFFFFu);
    huge_copy.number(12, 2, 0, 0);
    BitWriter huge_distance;    // distance 2^32 + 3, which wraps to 3 in 32 bits
    huge_distance.literals("abcd");
    huge_distance.bits(1, 2);
    huge_distance.number(2, 1, 0, 0);
    huge_distance.number(12, 2, 10, 0xFFFFFFFFu);

    const Case cases[] = {
        { "wrong magic", abcd.block(4, CodecMagic ^ 1) },
        { "five bytes", String("\xA1\x2B\xC7\x9E\x00", 5) },
        { "seven bytes", String("\xA1\x2B\xC7\x9E\x00\x00\x00", 7) },
        { "negative size", abcd.block(-4) },
        { "copy longer than its distance", copy_too_long.block(9) },
        { "copy before the start", copy_before_start.block(8) },
        { "token passes the size", past_end.block(4) },
        { "stream ends early", short_stream.block(4) },
        { "output short after a complete stream", abcd.block(5) },
        { "literal bytes cut off at the size", cut_literals.block(3) },
        { "repeat byte cut off", cut_repeat.block(3) },
        { "distance value cut off", cut_number.block(8) },
        { "one bit 0 left for a number", one_bit_left_zero.block(8) },
        { "one bit 1 left for a number", one_bit_left_one.block(8) },
        { "literal count of 2^32", huge_literals.block(2) },
        { "repeat count of 2^32 + 2", huge_repeat.block(2) },
        { "copy length of 2^32 + 3", huge_copy.block(7) },
        { "copy distance of 2^32 + 3", huge_distance.block(8) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_fails(c.block);
    }
}

TEST(Codec, EmptyStringFails)
{
    String empty;
    EXPECT_FALSE(decompress(empty));
    EXPECT_TRUE(empty.is_empty());
}

}  // namespace
