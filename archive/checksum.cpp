// The archive's checksum: of the script, of the image before the payload, of the data block and of each file.
#include "archive/checksum.h"

#include "archive/layout.h"
#include "core/additive_sum.h"

uint32_t archive_checksum(const void* bytes, int32_t length)
{
    return additive_sum(bytes, length, ChecksumStart);
}

uint32_t archive_checksum(const String& bytes)
{
    return additive_sum(bytes.c_str(), bytes.length(), ChecksumStart);
}
