// The data block's compressor: segments handed to threads in order, their streams joined after the header.
#include "maker/segmented_encoder.h"

#include "archive/codec.h"
#include "core/memory.h"
#include "maker/worker_threads.h"

#include <atomic>
#include <string.h>

// The memory that the segments' encoders may hold at once. With it a 64-bit
// maker stays within 2 GB for a product of 200 MB at any level, its files,
// the block and the compressed block included; a 32-bit one within the
// address space it has.
static const int64_t SegmentMemoryBudget = sizeof(void*) == 4 ? (int64_t)640 << 20 : (int64_t)1536 << 20;

static int32_t segment_count(int32_t size, const SegmentPlan& plan)
{
    return (int32_t)(((int64_t)size + plan.length - 1) / plan.length);
}

// The block's chains, which level 6 makes once for all segments, come out of
// the allowance first.
int segment_threads(int level, const SegmentPlan& plan, int32_t size, int threads)
{
    int64_t n = threads;
    int64_t segments = segment_count(size, plan);
    int64_t room = SegmentMemoryBudget - BlockChains::memory(level, size);
    int64_t fit = room / segment_encoder_memory(level, plan, size);
    n = n < segments ? n : segments;
    n = n < fit ? n : fit;
    return n < 1 ? 1 : (int)n;
}

// What the threads share. Segments are taken in order under the lock, which
// also guards the prefix table: taking a segment moves the table to its
// start and copies it, so that each segment finds what the encoder of the
// whole block would find there, whichever thread encodes it.
struct SegmentWork {
    SegmentWork(const void* bytes, int32_t length, int level) : prefixes(bytes, length), chains(bytes, length, level) {}

    const uint8_t* data;
    int32_t size;
    int level;
    SegmentPlan plan;
    int32_t count;
    SegmentStream* streams;    // one per segment
    WorkerLock lock;
    int32_t next = 0;          // the next segment to take
    bool failed = false;
    PrefixTable prefixes;      // as at the start of the segment taken last
    BlockChains chains;        // level 6's, read by every segment
    EncoderProgress* progress;
    // The whole block's progress: every segment adds its own, and the thread
    // that finds nobody reporting tells the watcher.
    std::atomic<int64_t> input_done{0};
    std::atomic<int64_t> output_written{0};
    std::atomic_flag reporting = ATOMIC_FLAG_INIT;
};

static void add_progress(SegmentWork& work, int64_t input, int64_t output)
{
    int64_t done = work.input_done += input;
    int64_t written = work.output_written += output;
    if (work.progress && !work.reporting.test_and_set(std::memory_order_acquire)) {
        work.progress->encoded(done, written);
        work.reporting.clear(std::memory_order_release);
    }
}

// Hears one segment's encoder and passes what it did since on to the block.
class SegmentProgress : public EncoderProgress {
public:
    explicit SegmentProgress(SegmentWork& work) : work_(work) {}

    void encoded(int64_t input_done, int64_t output_written) override
    {
        add_progress(work_, input_done - input_, output_written - output_);
        input_ = input_done;
        output_ = output_written;
    }

private:
    SegmentWork& work_;
    int64_t input_ = 0;
    int64_t output_ = 0;
};

// Takes the next segment and copies the prefix table at its start into the
// thread's own; false when none is left or one failed.
static bool take_segment(SegmentWork& work, int32_t& index, PrefixTable& prefixes)
{
    work.lock.take();
    index = work.next++;
    bool taken = index < work.count && !work.failed;
    if (taken) {
        work.prefixes.advance((int32_t)((int64_t)index * work.plan.length));
        prefixes.copy_from(work.prefixes);
    }
    work.lock.give_back();
    return taken;
}

// Each thread makes its own prefix table before it takes a segment and
// copies the shared one into it for each: the system's work on fresh memory
// then happens on every thread at once, not one after the other under the
// lock, where it took more time than the copy.
static void encode_segments(void* context)
{
    SegmentWork& work = *(SegmentWork*)context;
    int32_t index;
    PrefixTable* prefixes = new PrefixTable(work.data, work.size);
    while (take_segment(work, index, *prefixes)) {
        int32_t start = (int32_t)((int64_t)index * work.plan.length);
        int32_t end = work.size - start < work.plan.length ? work.size : start + work.plan.length;
        SegmentProgress heard(work);
        SegmentStream& stream = work.streams[index];
        bool encoded = compress_segment(work.data, work.size, start, end, work.level, work.plan, *prefixes,
                                        work.chains, stream, &heard);
        heard.encoded(end - start, stream.bytes.length());
        if (!encoded) {
            work.lock.take();
            work.failed = true;
            work.lock.give_back();
        }
    }
    delete prefixes;
}

// Writes a stream's bits from bit position at of block on, whose bits from
// there on are 0, with one byte of room after them, and moves at past them.
static void append_stream(uint8_t* block, int64_t& at, const SegmentStream& stream)
{
    const uint8_t* bits = (const uint8_t*)stream.bytes.c_str();
    size_t n = (size_t)stream.bytes.length();
    uint8_t* out = block + (at >> 3);
    uint32_t shift = (uint32_t)(at & 7);
    at += stream.bits;
    if (shift == 0) {
        memcpy(out, bits, n);
        return;
    }
    // Each output byte takes the high bits of one stream byte and the low
    // bits of the next, a word at a time, then byte by byte at the end.
    uint64_t carry = out[0];
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        memcpy(&word, bits + i, 8);
        uint64_t joined = carry | word << shift;
        memcpy(out + i, &joined, 8);
        carry = word >> (64 - shift);
    }
    for (; i < n; ++i) {
        out[i] = (uint8_t)(carry | (uint64_t)bits[i] << shift);
        carry = bits[i] >> (8 - shift);
    }
    out[n] = (uint8_t)carry;
}

// The header and the streams joined, each freed once written.
static bool join_streams(int32_t size, SegmentStream* streams, int32_t count, String& out)
{
    int64_t bits = 8 * (int64_t)CodecHeaderSize;
    int64_t room = CodecHeaderSize + 1;
    for (int32_t i = 0; i < count; ++i) {
        bits += streams[i].bits;
        room += streams[i].bytes.length();
    }
    int64_t length = (bits + 7) / 8;
    if (length >= All)
        return false;
    uint8_t* block = (uint8_t*)memory_allocate((size_t)room);
    memset(block, 0, (size_t)room);
    uint32_t header[2] = { CodecMagic, (uint32_t)size };
    memcpy(block, header, CodecHeaderSize);
    int64_t at = 8 * (int64_t)CodecHeaderSize;
    for (int32_t i = 0; i < count; ++i) {
        append_stream(block, at, streams[i]);
        streams[i].bytes.clear();
    }
    out.attach(block, (int32_t)length);
    return true;
}

bool compress_in_segments(const void* data, int32_t size, int level, const SegmentPlan& plan, int threads,
                          String& out, EncoderProgress* progress)
{
    if (size < 0 || (size > 0 && !data) || plan.length < 1 || plan.history < 0)
        return false;
    if (size == 0)
        return compress(data, size, level, out, progress);
    SegmentWork work(data, size, level);
    work.data = (const uint8_t*)data;
    work.size = size;
    work.level = level;
    work.plan = plan;
    work.count = segment_count(size, plan);
    work.streams = new SegmentStream[work.count];
    work.progress = progress;
    run_on_threads(segment_threads(level, plan, size, threads), encode_segments, &work);
    bool joined = !work.failed && join_streams(size, work.streams, work.count, out);
    delete[] work.streams;
    if (joined && progress)
        progress->encoded(size, out.length());
    return joined;
}

bool compress_in_segments(const void* data, int32_t size, int level, int threads, String& out,
                          EncoderProgress* progress)
{
    return compress_in_segments(data, size, level, segment_plan(level), threads, out, progress);
}
