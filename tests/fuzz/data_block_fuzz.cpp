// libFuzzer target: the data block assembled from volumes, decoded, and every FileRecord read from arbitrary bytes.
#include "archive/codec.h"
#include "archive/data_block.h"
#include "archive/file_record.h"
#include "archive/layout.h"
#include "archive/product_flags.h"
#include "core/little_endian.h"
#include "core/memory.h"
#include "core/result.h"

#include <new>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

// The library replaces the global operator new and delete; the fuzzing engine
// also allocates with the nothrow forms, which must then come from the same
// heap as the delete that releases them.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return memory_allocate(size); }

namespace {

// Compressed blocks that announce more than this are skipped: allocating
// the output is not what is tested here.
const int32_t LargestDecoded = 1 << 22;

// The input taken from the front, a field at a time; past the end every
// field reads as 0.
struct Input {
    const uint8_t* at;
    int32_t left;

    uint32_t take(int32_t width)
    {
        uint8_t bytes[4] = {};
        int32_t n = width < left ? width : left;
        memcpy(bytes, at, (size_t)n);
        at += n;
        left -= n;
        return load_u32_le(bytes);
    }
};

// Volumes cut from the input: each one's length is a 16-bit field, then its
// bytes. The source never asks twice, as the maker's does not.
class InputVolumes : public VolumeSource {
public:
    explicit InputVolumes(Input& input) : input_(input) {}
    bool open_volume(int32_t number) override
    {
        if (input_.left < 2)
            return false;
        int32_t length = (int32_t)input_.take(2);
        bytes_ = input_.at;
        length_ = length < input_.left ? length : input_.left;
        input_.at += length_;
        input_.left -= length_;
        return true;
    }
    int64_t volume_size() override { return length_; }
    bool read_volume(int32_t offset, void* destination, int32_t n) override
    {
        if (offset < 0 || n < 0 || (int64_t)offset + n > length_)
            return false;
        memcpy(destination, bytes_ + offset, (size_t)n);
        return true;
    }
    void close_volume() override {}
    bool try_again(int32_t number, int32_t attempts) override { return false; }

private:
    Input& input_;
    const uint8_t* bytes_ = nullptr;
    int32_t length_ = 0;
};

// Reads one record per size for as long as they are sound, and checks what
// the reader promises of a record it accepts.
void read_records(PayloadCursor& cursor, const int32_t* sizes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        int32_t before = cursor.offset();
        FileRecord record;
        if (read_file_record(cursor, sizes[i], record) != ArchiveOk)
            return;
        const char* end = cursor.start() + cursor.size();
        bool inside = record.contents >= cursor.start() && record.contents + record.size <= end;
        if (!inside || !is_contained_name(record.name) || cursor.offset() <= before)
            __builtin_trap();
    }
}

bool decodable(const PayloadCursor& cursor)
{
    return cursor.size() >= CodecHeaderSize && (int32_t)load_u32_le(cursor.start() + 4) <= LargestDecoded;
}

}  // namespace

// The input: a flags byte (bit 0 compressed, bit 1 assembled from volumes,
// the rest the number of sizes, up to 63), the sizes as 32-bit fields, and
// then either the data block itself, or the data block size (16 bits), the
// bytes present in the section (16 bits), those bytes and the volumes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x100000)
        return 0;
    Input input = { data, (int32_t)size };
    uint32_t flags = input.take(1);
    int32_t sizes[63];
    int32_t count = (int32_t)(flags >> 2);
    for (int32_t i = 0; i < count; ++i)
        sizes[i] = (int32_t)input.take(4);
    InstallerParts parts;
    parts.script.product_flags = flags & 1 ? CompressedData : 0;
    PayloadHeaderFixed& f = parts.header.fields;
    f.data_block_size = input.left;
    f.payload_length = input.left;
    if (flags & 2) {
        f.data_block_size = (int32_t)input.take(2);
        f.payload_length = (int32_t)input.take(2);
        f.payload_length = f.payload_length < input.left ? f.payload_length : input.left;
    }
    parts.section.set(input.at, f.payload_length);
    input.at += f.payload_length;
    input.left -= f.payload_length;
    InputVolumes volumes(input);
    DataBlock block;
    if (assemble_data_block(parts, volumes, block) != ArchiveOk)
        return 0;
    if (block.cursor.size() != f.data_block_size)
        __builtin_trap();
    if (data_block_is_compressed(parts) && !decodable(block.cursor))
        return 0;
    if (decode_data_block(parts, block) != ArchiveOk)
        return 0;
    read_records(block.cursor, sizes, count);
    return 0;
}
