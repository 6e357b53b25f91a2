// DataBlock: the product's file data assembled from the section and the volume files, checked and decoded.
#pragma once

#include "archive/installer_reader.h"
#include "archive/layout.h"
#include "core/string.h"

#include <stdint.h>

// Where the parts of the data block beyond the payload section come from,
// and who decides what happens when a volume is missing or wrong. The
// engine opens the files beside its executable and prompts the user; the
// maker reads them from the host and gives up at once.
class VolumeSource {
public:
    // Opens volume number (FirstVolumeNumber, then one more each). False
    // when it is missing or cannot be opened.
    [[nodiscard]] virtual bool open_volume(int32_t number) = 0;
    // The open volume's size in bytes; -1 when it cannot be asked.
    virtual int64_t volume_size() = 0;
    // Reads n bytes at offset of the open volume into destination, in one
    // read. False when fewer than n bytes could be read.
    [[nodiscard]] virtual bool read_volume(int32_t offset, void* destination, int32_t n) = 0;
    virtual void close_volume() = 0;
    // Called after a failed attempt at volume number: attempts is 1 after
    // the first failure to open it, and 2 or more once a volume was found
    // that is too short or carries the wrong serial. True tries again;
    // false gives up, and the assembly ends with ArchiveVolumeAbandoned.
    [[nodiscard]] virtual bool try_again(int32_t number, int32_t attempts) = 0;
    // The assembly is about to look for the next volume; percent runs from
    // 5 to 35 with the bytes already present.
    virtual void progress(int32_t percent) {}

protected:
    ~VolumeSource() {}
};

// The data block of one installer. Its bytes are read in place in the
// payload section when it lies there whole, otherwise from the assembled
// buffer, and after decoding from the decoded one. cursor runs over
// whichever holds the current form; after decode_data_block it stands at
// the first FileRecord.
struct DataBlock {
    String stored;           // the assembled block, when volumes were needed
    String decoded;          // the decoded block, for a compressed product
    PayloadCursor cursor;    // over the current form
    int32_t volume_count = 0;
};

// Assembles the stored block of parts (whose section cursor may stand
// anywhere) into block, asking source for the volumes. Returns ArchiveOk;
// CorruptPayloadLengthRange when the section holds fewer bytes than the
// data block offset; CorruptVolumeRead (50) when a volume's data cannot be
// read; CorruptVolumeTooLong when a volume holds more than is missing; or
// ArchiveVolumeAbandoned when the source gave up. On failure block holds
// what was assembled so far.
[[nodiscard]] ArchiveStatus assemble_data_block(InstallerParts& parts, VolumeSource& source, DataBlock& block);

// Compares the stored block's checksum with the header's: ArchiveOk or
// CorruptDataBlockChecksum (55). The cursor stays at the block's start.
[[nodiscard]] ArchiveStatus verify_data_block(const InstallerParts& parts, DataBlock& block);

// True when the product's flags ask for a compressed block and it is not
// empty, so decode_data_block has work to do.
bool data_block_is_compressed(const InstallerParts& parts);

// Decodes a compressed block (nothing to do otherwise) and points the
// cursor at its start: ArchiveOk or CorruptDataBlockDecompression (60).
[[nodiscard]] ArchiveStatus decode_data_block(const InstallerParts& parts, DataBlock& block);
