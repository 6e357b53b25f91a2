// The maker's compressor: round trips through the engine's decoder at every level.
#include "maker/encoder.h"

#include "archive/codec.h"
#include "core/string.h"
#include "tests/maker/encoder_samples.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

namespace {

// What the tokens of a block are; false when the stream is not well formed.
struct TokenCounts {
    int32_t literal_runs = 0;
    int32_t copies = 0;
    int32_t repeats = 0;
    int32_t overlapping_copies = 0;
};

bool count_tokens(const String& block, TokenCounts& counts)
{
    std::vector<Token> tokens;
    if (!TokenWalk(block).walk(tokens))
        return false;
    for (const Token& t : tokens) {
        counts.literal_runs += t.kind == Token::Literals;
        counts.copies += t.kind == Token::Copy;
        counts.repeats += t.kind == Token::Repeat;
        counts.overlapping_copies += t.kind == Token::Copy && t.length > t.distance;
    }
    return true;
}

void expect_round_trip(const String& input, int level)
{
    String block = compress(input, level);
    ASSERT_GE(block.length(), CodecHeaderSize);
    String out = block;
    ASSERT_TRUE(decompress(out)) << "level " << level << ", " << input.length() << " bytes";
    ASSERT_EQ(input.length(), out.length());
    EXPECT_EQ(0, memcmp(input.c_str(), out.c_str(), (size_t)input.length())) << "level " << level;
    TokenCounts counts;
    EXPECT_TRUE(count_tokens(block, counts));
    EXPECT_EQ(0, counts.overlapping_copies);
}

struct Kind {
    const char* name;
    String (*make)(int32_t size, uint64_t seed);
};

const Kind kinds[] = {
    { "random", random_bytes },
    { "runs", runs },
    { "periodic", periodic },
    { "text", text_like },
};

TEST(Encoder, RoundTripsAtEveryLevel)
{
    const int32_t sizes[] = { 0, 1, 2, 3, 17, 4096, 1 << 20 };
    for (const Kind& kind : kinds) {
        for (int32_t size : sizes) {
            String input = kind.make(size, (uint64_t)size + 7);
            ASSERT_EQ(size, input.length());
            for (int level = EncoderFastestLevel; level <= EncoderBestLevel; ++level) {
                SCOPED_TRACE(testing::Message() << kind.name << " " << size << " level " << level);
                expect_round_trip(input, level);
            }
        }
    }
}

TEST(Encoder, RoundTripsOfFilesOnTheMachine)
{
    const char* paths[] = { "/usr/bin/cmake", "/usr/share/common-licenses/GPL-3", "/bin/ls" };
    int tested = 0;
    for (const char* path : paths) {
        String input = file_bytes(path, 1 << 20);
        if (input.is_empty())
            continue;
        ++tested;
        for (int level = EncoderFastestLevel; level <= EncoderBestLevel; ++level) {
            SCOPED_TRACE(testing::Message() << path << " level " << level);
            expect_round_trip(input, level);
        }
    }
    if (tested == 0)
        GTEST_SKIP() << "none of the sample files is on this machine";
}

TEST(Encoder, RunsBecomeRepeatTokens)
{
    String input = String("head");
    input.insert_repeated('\0', input.length(), 100000);
    input.append("tail");
    for (int level = EncoderFastestLevel; level <= EncoderBestLevel; ++level) {
        String block = compress(input, level);
        TokenCounts counts;
        ASSERT_TRUE(count_tokens(block, counts));
        EXPECT_EQ(1, counts.repeats) << "level " << level;
        EXPECT_EQ(0, counts.copies) << "level " << level;
        EXPECT_LT(block.length(), 32) << "level " << level;
    }
}

TEST(Encoder, LongRangeCopiesAreFound)
{
    // Two copies of 64 KiB of random bytes 3 MiB apart, farther than the
    // chains of the faster levels reach: the second must cost next to
    // nothing, whatever the level.
    String chunk = random_bytes(1 << 16, 99);
    String prefix = chunk + random_bytes(3 << 20, 100);
    String input = prefix + chunk;
    for (int level = EncoderFastestLevel; level <= EncoderBestLevel; level += 2) {
        String block = compress(input, level);
        EXPECT_LT(block.length() - compress(prefix, level).length(), 200) << "level " << level;
        String out = block;
        ASSERT_TRUE(decompress(out));
        EXPECT_TRUE(out == input);
    }
}

TEST(Encoder, HigherLevelsAreNotLargerOnText)
{
    String samples[] = { text_like(1 << 18, 5), file_bytes("/usr/share/common-licenses/GPL-3", 1 << 20) };
    for (const String& input : samples) {
        if (input.is_empty())
            continue;
        int32_t fastest = compress(input, EncoderFastestLevel).length();
        int32_t standard = compress(input, EncoderDefaultLevel).length();
        for (int level = EncoderFastestLevel + 1; level <= EncoderBestLevel; ++level)
            EXPECT_LE(compress(input, level).length(), fastest) << "level " << level;
        EXPECT_LT(compress(input, EncoderBestLevel).length(), standard);
        EXPECT_LT(standard, fastest);
    }
}

// The bits of V(base, step) with its shortest prefix.
int64_t number_bits(int base, int step, uint64_t value)
{
    int k = 0;
    while (base + k * step < 32 && value >> (base + k * step) != 0)
        ++k;
    int width = base + k * step;
    return k + 1 + (width > 32 ? 32 : width);
}

TEST(Encoder, OptimalLevelsSpendTheFewestBitsOnARunAndACopy)
{
    // Distinct bytes, then a copy of the first of them: the cheapest stream
    // is one literal run and one copy, at lengths and distances on both sides
    // of each change of their numbers' widths, and of the lengths at which
    // the optimal levels stop comparing and take a copy at once.
    struct Case {
        int32_t distance;
        int32_t length;
    };
    const Case cases[] = {
        { 300, 8 }, { 300, 11 }, { 300, 12 }, { 300, 19 }, { 300, 20 }, { 300, 35 }, { 300, 36 },
        { 300, 63 }, { 300, 64 }, { 300, 65 }, { 300, 67 }, { 300, 68 }, { 300, 127 }, { 300, 128 },
        { 300, 129 }, { 300, 131 }, { 300, 132 }, { 300, 191 }, { 300, 192 }, { 300, 193 },
        { 300, 259 }, { 300, 260 }, { 600, 600 }, { 4099, 40 }, { 4100, 40 }, { 16387, 40 },
        { 16388, 40 },
    };
    for (const Case& c : cases) {
        String input = unrepeated_bytes(c.distance, (uint64_t)c.distance);
        input.append(input.substring(0, c.length));
        int64_t bits = 64 + 1 + number_bits(2, 2, (uint64_t)c.distance - 1) + 8 * (int64_t)c.distance + 2 +
                       number_bits(2, 1, (uint64_t)c.length - 4) + number_bits(12, 2, (uint64_t)c.distance - 4);
        for (int level = 7; level <= EncoderBestLevel; ++level) {
            SCOPED_TRACE(testing::Message() << "distance " << c.distance << " length " << c.length << " level "
                                            << level);
            String block = compress(input, level);
            EXPECT_EQ((bits + 7) / 8, block.length());
            String out = block;
            ASSERT_TRUE(decompress(out));
            EXPECT_TRUE(out == input);
        }
    }
}

TEST(Encoder, RepeatsAtTheEdgeOfTheBestLevelsWindow)
{
    // The best level's tree reaches 16 MiB back; farther repeats are left to
    // the table of long prefixes. A chunk repeated just inside, at and just
    // beyond that distance must cost next to nothing either way; the zeros
    // between become one repeat token.
    const int32_t window = 1 << 24;
    String chunk = random_bytes(1 << 12, 17);
    for (int32_t distance : { window - 1, window, window + 1 }) {
        SCOPED_TRACE(distance);
        String input = chunk;
        input.insert_repeated('\0', input.length(), distance - chunk.length());
        String prefix = input;
        input.append(chunk);
        String block = compress(input, EncoderBestLevel);
        EXPECT_LT(block.length() - compress(prefix, EncoderBestLevel).length(), 16);
        String out = block;
        ASSERT_TRUE(decompress(out));
        EXPECT_TRUE(out == input);
    }
}

TEST(Encoder, EachLevelIsNoLargerThanTheOneBefore)
{
    String input = text_like(1 << 18, 21) + periodic(1 << 17, 22) + runs(1 << 16, 23) +
                   file_bytes("/usr/bin/cmake", 1 << 19);
    int32_t before = compress(input, EncoderFastestLevel).length();
    for (int level = EncoderFastestLevel + 1; level <= EncoderBestLevel; ++level) {
        int32_t size = compress(input, level).length();
        EXPECT_LE(size, before) << "level " << level;
        before = size;
    }
}

TEST(Encoder, SameInputSameBytes)
{
    String input = text_like(200000, 3) + periodic(100000, 4) + runs(100000, 5);
    for (int level = EncoderFastestLevel; level <= EncoderBestLevel; ++level)
        EXPECT_TRUE(compress(input, level) == compress(input, level)) << "level " << level;
}

TEST(Encoder, LevelsOutsideTheRangeAreClamped)
{
    String input = text_like(50000, 11);
    EXPECT_TRUE(compress(input, 0) == compress(input, EncoderFastestLevel));
    EXPECT_TRUE(compress(input, -5) == compress(input, EncoderFastestLevel));
    EXPECT_TRUE(compress(input, 10) == compress(input, EncoderBestLevel));
}

TEST(Encoder, HeaderCarriesMagicAndSize)
{
    String block = compress(String("abc"), EncoderDefaultLevel);
    EXPECT_EQ((int32_t)CodecMagic, block.int32_at(0));
    EXPECT_EQ(3, block.int32_at(4));
    String empty = compress(String(), EncoderDefaultLevel);
    EXPECT_EQ(CodecHeaderSize, empty.length());
    EXPECT_EQ(0, empty.int32_at(4));
}

TEST(Encoder, RejectsBadArguments)
{
    String out("unchanged");
    EXPECT_FALSE(compress("abc", -1, EncoderDefaultLevel, out));
    EXPECT_FALSE(compress(nullptr, 5, EncoderDefaultLevel, out));
    EXPECT_TRUE(out == String("unchanged"));
    EXPECT_TRUE(compress(nullptr, 0, EncoderDefaultLevel, out));
    EXPECT_EQ(CodecHeaderSize, out.length());
}

}  // namespace
