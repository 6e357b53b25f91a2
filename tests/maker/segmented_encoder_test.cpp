// The data block's compressor in segments: the same block on any number of threads, decoded across every seam.
#include "maker/segmented_encoder.h"

#include "archive/codec.h"
#include "core/string.h"
#include "maker/encoder.h"
#include "tests/maker/encoder_samples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string.h>
#include <vector>

namespace {

// Text, periodic patterns, runs and random bytes in pieces of a few thousand
// bytes, so that seams fall inside every kind of data. The String is made at
// its final length first: growing a large one piece by piece costs the
// address sanitizer a new block at every step.
String mixed_input(int32_t size, uint64_t seed)
{
    String (*const makers[])(int32_t, uint64_t) = { text_like, periodic, runs, random_bytes };
    Random r(seed);
    String s;
    s.set_length(size);
    for (int32_t at = 0; at < size;) {
        String piece = makers[r.below(4)](1000 + (int32_t)r.below(6000), r.next());
        int32_t n = piece.length() < size - at ? piece.length() : size - at;
        memcpy(s.data() + at, piece.c_str(), (size_t)n);
        at += n;
    }
    return s;
}

String segmented(const String& input, int level, const SegmentPlan& plan, int threads)
{
    String out;
    EXPECT_TRUE(compress_in_segments(input.c_str(), input.length(), level, plan, threads, out));
    return out;
}

void expect_decodes_to(const String& block, const String& input)
{
    String out = block;
    ASSERT_TRUE(decompress(out));
    ASSERT_EQ(input.length(), out.length());
    EXPECT_EQ(0, memcmp(input.c_str(), out.c_str(), (size_t)input.length()));
}

// Segments of an odd length, so that the seams fall at every offset of the
// formats' numbers, and a history shorter than every level's window.
const SegmentPlan small_plan = { 20011, 6000 };

TEST(SegmentedEncoder, SameBlockOnAnyNumberOfThreads)
{
    String input = mixed_input(12 * small_plan.length + 777, 1);
    for (int level = EncoderFastestLevel; level <= EncoderBestLevel; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        String alone = segmented(input, level, small_plan, 1);
        expect_decodes_to(alone, input);
        for (int threads : { 2, 3, 8, 64 })
            EXPECT_TRUE(segmented(input, level, small_plan, threads) == alone) << threads << " threads";
    }
}

TEST(SegmentedEncoder, ABlockOfOneSegmentIsTheWholeBlocksEncoding)
{
    String input = mixed_input(150000, 2);
    for (int level = EncoderFastestLevel; level <= EncoderBestLevel; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        String out;
        ASSERT_TRUE(compress_in_segments(input.c_str(), input.length(), level, 4, out));
        EXPECT_TRUE(out == compress(input, level));
    }
    String empty;
    ASSERT_TRUE(compress_in_segments("", 0, EncoderDefaultLevel, 4, empty));
    EXPECT_TRUE(empty == compress(String(), EncoderDefaultLevel));
}

// Where a token of the walked block starts or ends at a position, and of
// which kind; the walk must succeed.
struct TokenIndex {
    std::vector<Token> tokens;

    const Token* starting_at(int64_t pos) const
    {
        for (const Token& t : tokens)
            if (t.start == pos)
                return &t;
        return nullptr;
    }
    const Token* ending_at(int64_t pos) const
    {
        for (const Token& t : tokens)
            if (t.start + t.length == pos)
                return &t;
        return nullptr;
    }
};

// Seams with something on either side of them in plan's segments of 4096
// bytes, each case at its own seam, over bytes that repeat nothing.
const SegmentPlan seam_plan = { 4096, 4096 };
const int32_t Seam = seam_plan.length;

struct SeamInput {
    String bytes;
    int32_t far_copy_end;    // a copy from four segments back ends here, on a seam
};

SeamInput seam_input()
{
    SeamInput in = { unrepeated_bytes(9 * Seam, 3), 5 * Seam };
    String near = random_bytes(24, 4);
    String far = random_bytes(300, 5);
    // Seam 1: the bytes right after it copy bytes from before it, too few
    // for the table of 8-byte prefixes, which takes only copies of 32 bytes
    // or more: the segment's chains or tree find them in its history.
    memcpy(in.bytes.data() + Seam - 1000, near.c_str(), 24);
    memcpy(in.bytes.data() + Seam, near.c_str(), 24);
    // Seam 2: a run of one byte crosses it.
    memset(in.bytes.data() + 2 * Seam - 100, 'A', 200);
    // Seam 3: unrepeated bytes on both sides, which only literals carry.
    // Seam 5: a copy ends on it, of bytes far beyond the history, which only
    // the table of 8-byte prefixes finds.
    memcpy(in.bytes.data() + 1000, far.c_str(), 300);
    memcpy(in.bytes.data() + in.far_copy_end - 300, far.c_str(), 300);
    return in;
}

TEST(SegmentedEncoder, DecodesAcrossEverySeam)
{
    SeamInput in = seam_input();
    std::set<int64_t> seam_shifts;
    for (int level = EncoderFastestLevel; level <= EncoderBestLevel; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        String block = segmented(in.bytes, level, seam_plan, 4);
        expect_decodes_to(block, in.bytes);
        TokenIndex index;
        ASSERT_TRUE(TokenWalk(block).walk(index.tokens));
        for (int32_t seam = Seam; seam < in.bytes.length(); seam += Seam) {
            const Token* first = index.starting_at(seam);
            ASSERT_TRUE(first != nullptr) << "no token starts at " << seam;
            seam_shifts.insert(first->bit % 8);
        }
        const Token* over = index.starting_at(Seam);
        EXPECT_EQ(Token::Copy, over->kind);
        EXPECT_EQ(1000, over->distance);
        EXPECT_EQ(24, over->length);
        const Token* run_end = index.ending_at(2 * Seam);
        EXPECT_EQ(Token::Repeat, run_end->kind);
        EXPECT_EQ(Token::Repeat, index.starting_at(2 * Seam)->kind);
        EXPECT_EQ(Token::Literals, index.ending_at(3 * Seam)->kind);
        const Token* far = index.ending_at(in.far_copy_end);
        EXPECT_EQ(Token::Copy, far->kind);
        EXPECT_EQ(in.far_copy_end - 300 - 1000, far->distance);
    }
    // The streams were joined at several bit offsets within a byte, not only
    // at whole bytes.
    EXPECT_GE(seam_shifts.size(), 4u);
}

TEST(SegmentedEncoder, TheLevelsOwnSegmentsAreTheSameOnAnyNumberOfThreads)
{
    // Three segments of the fastest and the default level.
    for (int level : { EncoderFastestLevel, EncoderDefaultLevel }) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        SegmentPlan plan = segment_plan(level);
        String input = mixed_input(2 * plan.length + 300000, 6);
        String out1, out3;
        ASSERT_TRUE(compress_in_segments(input.c_str(), input.length(), level, 1, out1));
        ASSERT_TRUE(compress_in_segments(input.c_str(), input.length(), level, 3, out3));
        EXPECT_TRUE(out1 == out3);
        expect_decodes_to(out1, input);
    }
}

// Hears the whole block's progress; notes a report made while another was
// under way and counts that went back. The first report takes a long while,
// long enough for the other threads to reach a report of their own, which
// they would make at the same time if nothing kept them out.
class Watcher : public EncoderProgress {
public:
    void encoded(int64_t input_done, int64_t output_written) override
    {
        if (inside_.exchange(true))
            overlapped_ = true;
        if (input_done < last_input_ || output_written < last_output_)
            went_back_ = true;
        last_input_ = input_done;
        last_output_ = output_written;
        for (volatile int i = 0; reports_ == 0 && i < 200000000; ++i) {
        }
        ++reports_;
        inside_ = false;
    }

    std::atomic<bool> inside_{false};
    bool overlapped_ = false;
    bool went_back_ = false;
    int64_t last_input_ = 0;
    int64_t last_output_ = 0;
    int reports_ = 0;
};

TEST(SegmentedEncoder, TheWatcherHearsTheWholeBlockFromOneThreadAtATime)
{
    // Segments of 3 MiB report after each megabyte, and at their end.
    String input = mixed_input(12 << 20, 7);
    Watcher watcher;
    String out;
    SegmentPlan plan = { 3 << 20, 1 << 16 };
    ASSERT_TRUE(compress_in_segments(input.c_str(), input.length(), EncoderFastestLevel, plan, 4, out, &watcher));
    EXPECT_FALSE(watcher.overlapped_);
    EXPECT_FALSE(watcher.went_back_);
    EXPECT_GT(watcher.reports_, 1);
    EXPECT_EQ(input.length(), watcher.last_input_);
    EXPECT_EQ(out.length(), watcher.last_output_);
}

TEST(SegmentedEncoder, ThreadsAreBoundedBySegmentsAndMemory)
{
    SegmentPlan fastest = segment_plan(EncoderFastestLevel);
    EXPECT_EQ(3, segment_threads(EncoderFastestLevel, fastest, 2 * fastest.length + 1, 64));
    EXPECT_EQ(2, segment_threads(EncoderFastestLevel, fastest, 3 * fastest.length, 2));
    EXPECT_EQ(1, segment_threads(EncoderFastestLevel, fastest, 100, 0));
    // A product of 200 MB at every level: what the encoders and level 6's
    // chains of the whole block hold at once stays within the maker's
    // allowance of 1.5 GiB.
    const int32_t product = 200000000;
    for (int level = EncoderFastestLevel; level <= EncoderBestLevel; ++level) {
        SegmentPlan plan = segment_plan(level);
        int threads = segment_threads(level, plan, product, 64);
        SCOPED_TRACE(testing::Message() << "level " << level << ", " << threads << " threads");
        EXPECT_GE(threads, 4);
        int64_t held = threads * segment_encoder_memory(level, plan, product) + BlockChains::memory(level, product);
        EXPECT_LE(held, (int64_t)1536 << 20);
    }
}

TEST(SegmentedEncoder, ASegmentNeedsTheTableOfItsBlockAtItsStart)
{
    String input = mixed_input(10000, 8);
    String other = input;
    SegmentStream stream;
    PrefixTable table(input.c_str(), input.length());
    const SegmentPlan plan = { 4096, 4096 };
    PrefixTable elsewhere(other.c_str(), other.length());
    BlockChains none(input.c_str(), input.length(), 3);
    EXPECT_FALSE(compress_segment(input.c_str(), input.length(), 0, 4096, 3, plan, elsewhere, none, stream));
    EXPECT_FALSE(compress_segment(input.c_str(), input.length(), 4096, 8192, 3, plan, table, none, stream));
    EXPECT_FALSE(compress_segment(input.c_str(), input.length(), 0, 10001, 3, plan, table, none, stream));
    // Level 6 needs the block's own chains, not those of another block or level.
    BlockChains other_chains(other.c_str(), other.length(), 6);
    EXPECT_FALSE(compress_segment(input.c_str(), input.length(), 0, 4096, 6, plan, table, none, stream));
    EXPECT_FALSE(compress_segment(input.c_str(), input.length(), 0, 4096, 6, plan, table, other_chains, stream));
    EXPECT_EQ(0, stream.bits);
    ASSERT_TRUE(compress_segment(input.c_str(), input.length(), 0, 4096, 3, plan, table, none, stream));
    EXPECT_EQ(4096, table.reached());
    EXPECT_GT(stream.bits, 0);
    EXPECT_EQ((stream.bits + 7) / 8, stream.bytes.length());
}

}  // namespace
