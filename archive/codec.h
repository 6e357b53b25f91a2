// The archive's compression codec: the decoder of its compressed blocks.
#pragma once

#include <stdint.h>

class String;

// A compressed block is an 8-byte header, the magic and then the uncompressed
// size U as a signed 32-bit number, both little-endian, followed by a bit
// stream read least significant bit first. The stream is a sequence of tokens:
//   0   literal run  V(2,2)+1 bytes, each an 8-bit field
//   10  copy         length V(2,1)+4, then distance V(12,2)+4; the copied
//                    bytes lie wholly inside the output made so far and do
//                    not overlap their destination (length <= distance)
//   11  repeat       an 8-bit byte value, then V(1,1)+3 copies of it
// V(b,s) is a prefix of k one bits ended by a zero bit, then a value of
// min(b + k*s, 32) bits. Decoding stops once U bytes have been produced.
constexpr uint32_t CodecMagic = 0x9EC72BA1u;
constexpr int32_t CodecHeaderSize = 8;

// The widths of the four variable-length numbers: base width and step.
constexpr int CodecLiteralBase = 2, CodecLiteralStep = 2;
constexpr int CodecLengthBase = 2, CodecLengthStep = 1;
constexpr int CodecDistanceBase = 12, CodecDistanceStep = 2;
constexpr int CodecRepeatBase = 1, CodecRepeatStep = 1;

// The smallest quantity each token can express: the decoded number is added
// to these.
constexpr int CodecMinLiterals = 1;
constexpr int CodecMinCopy = 4;
constexpr int CodecMinDistance = 4;
constexpr int CodecMinRepeat = 3;

// Decodes the size bytes at data. Succeeds only when the block has the magic,
// a U of at least 0, and tokens that produce exactly U bytes, each of them
// wholly readable and every copy inside the output. On success data points to
// a new block from memory_allocate holding the U bytes and a terminating NUL
// (the caller releases it with memory_free) and size is U. On failure both
// are unchanged and nothing is left allocated. The input is never changed
// nor released.
bool decompress(char*& data, int32_t& size);

// Decodes the String's bytes as above; on success the String holds the U
// decoded bytes instead, on failure it is unchanged.
bool decompress(String& buffer);
