// The data block's assembly from the section and the volume files, its checksum and its decoding.
#include "archive/data_block.h"

#include "archive/checksum.h"
#include "archive/codec.h"
#include "archive/product_flags.h"
#include "core/little_endian.h"
#include "core/result.h"

#include <string.h>

// The attempt count that tells the source a volume was found but refused,
// as opposed to 1 for one that could not be opened at all.
constexpr int32_t RefusedVolumeAttempts = 2;

// The percentages progress reports while volumes are read: the first, plus
// the second in proportion to the share of the block already present.
constexpr int64_t VolumeProgressStart = 5;
constexpr int64_t VolumeProgressSpan = 30;

// Opens volume number and checks its serial, asking the source again after
// each failed attempt until a volume is accepted (ArchiveOk, the volume
// open and its size in size) or the source gives up.
[[nodiscard]] static ArchiveStatus open_accepted_volume(VolumeSource& source, int32_t number, int32_t expected,
                                                       int64_t& size)
{
    int32_t attempts = 0;
    for (;;) {
        if (attempts > 0 && !source.try_again(number, attempts))
            return ArchiveVolumeAbandoned;
        if (!source.open_volume(number)) {
            ++attempts;
            continue;
        }
        size = source.volume_size();
        uint8_t header[sizeof(VolumeHeader)];
        if (size > (int64_t)sizeof(VolumeHeader) && source.read_volume(0, header, (int32_t)sizeof header)
            && (int32_t)load_u32_le(header) == expected)
            return ArchiveOk;
        // A volume too short to hold data, or one of another set or out of
        // order, is as good as the wrong disk in the drive.
        source.close_volume();
        attempts = RefusedVolumeAttempts;
    }
}

// Reads the data of the open, accepted volume to at, in one read, when it
// is no more than the missing bytes, and closes the volume.
[[nodiscard]] static ArchiveStatus read_volume_data(VolumeSource& source, int64_t size, char* at, int32_t missing,
                                                   int32_t& read)
{
    int64_t data = size - (int64_t)sizeof(VolumeHeader);
    ArchiveStatus status = ArchiveOk;
    if (data > missing)
        status = CorruptVolumeTooLong;
    else if (!source.read_volume((int32_t)sizeof(VolumeHeader), at, (int32_t)data))
        status = CorruptVolumeRead;
    source.close_volume();
    read = status.is_ok() ? (int32_t)data : 0;
    return status;
}

// Fills the stored block after its first present bytes from the volumes,
// in their order, each carrying the serial after the previous one's.
[[nodiscard]] static ArchiveStatus read_volumes(const InstallerParts& parts, VolumeSource& source, DataBlock& block,
                                               int32_t present)
{
    int32_t size = block.stored.length();
    int32_t missing = size - present;
    int32_t number = FirstVolumeNumber;
    int32_t expected = parts.script.volume_serial;
    while (missing > 0) {
        source.progress((int32_t)(VolumeProgressStart + (int64_t)(size - missing) * VolumeProgressSpan / size));
        int64_t volume_size = 0;
        TRY(open_accepted_volume(source, number, expected, volume_size));
        // Serials are compared as 32-bit patterns, so the one after the
        // largest wraps around instead of overflowing.
        expected = (int32_t)((uint32_t)expected + 1);
        int32_t read = 0;
        TRY(read_volume_data(source, volume_size, block.stored.data() + (size - missing), missing, read));
        missing -= read;
        ++block.volume_count;
        ++number;
    }
    return ArchiveOk;
}

ArchiveStatus assemble_data_block(InstallerParts& parts, VolumeSource& source, DataBlock& block)
{
    const PayloadCursor& section = parts.section;
    int32_t offset = parts.header.data_block_offset;
    int32_t size = parts.header.fields.data_block_size;
    int32_t length = parts.header.fields.payload_length;
    block.volume_count = 0;
    // The header's checks promise these; they are repeated so that the copy
    // below can never start before the block or read past the section.
    if (offset < 0 || length < offset || length > section.size())
        return CorruptPayloadLengthRange;
    int32_t present = length - offset;
    if (present >= size) {
        block.cursor.set(section.start() + offset, size);
        return ArchiveOk;
    }
    block.stored.set_length(size);
    if (present > 0)
        memcpy(block.stored.data(), section.start() + offset, (size_t)present);
    TRY(read_volumes(parts, source, block, present));
    block.cursor.set(block.stored.c_str(), size);
    return ArchiveOk;
}

ArchiveStatus verify_data_block(const InstallerParts& parts, DataBlock& block)
{
    // Until the block is decoded the cursor runs over exactly the stored
    // block's data_block_size bytes, wherever they lie.
    uint32_t sum = archive_checksum(block.cursor.start(), block.cursor.size());
    return sum == parts.header.fields.data_block_checksum ? ArchiveOk : CorruptDataBlockChecksum;
}

bool data_block_is_compressed(const InstallerParts& parts)
{
    return has_flag(parts.script.product_flags, CompressedData) && parts.header.fields.data_block_size != 0;
}

ArchiveStatus decode_data_block(const InstallerParts& parts, DataBlock& block)
{
    if (!data_block_is_compressed(parts)) {
        ignore(block.cursor.seek(0));
        return ArchiveOk;
    }
    // The decoder reads its input without changing it, so the stored form
    // may stay in the section, which is only read.
    char* data = const_cast<char*>(block.cursor.start());
    int32_t size = block.cursor.size();
    if (!decompress(data, size))
        return CorruptDataBlockDecompression;
    block.decoded.attach(data, size);
    block.cursor.set(block.decoded.c_str(), block.decoded.length());
    return ArchiveOk;
}
