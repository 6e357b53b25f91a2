// Writing and reading the maker's record in the script's reserved block.
#include "maker/maker_record.h"

#include "maker/encoder.h"

#include <string.h>

ScriptReservedBlock maker_record_block(int level)
{
    MakerRecord record;
    memset(&record, 0, sizeof record);
    memcpy(record.maker, MakerRecordName, sizeof MakerRecordName);
    record.maker_version = MakerVersion;
    record.level = (uint8_t)level;
    ScriptReservedBlock block;
    memcpy(block.bytes, &record, sizeof block.bytes);
    return block;
}

bool read_maker_record(const ScriptReservedBlock& block, MakerRecord& record)
{
    MakerRecord found;
    memcpy(&found, block.bytes, sizeof found);
    int32_t name_length = (int32_t)strnlen(found.maker, sizeof found.maker);
    if (name_length == 0 || name_length == MakerRecordNameSize)
        return false;
    for (int32_t i = name_length; i < MakerRecordNameSize; ++i)
        if (found.maker[i] != 0)
            return false;
    if (found.level < EncoderFastestLevel || found.level > EncoderBestLevel)
        return false;
    record = found;
    return true;
}
