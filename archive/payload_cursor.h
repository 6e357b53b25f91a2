// PayloadCursor: the read position in the loaded payload section and, later, in the data block.
#pragma once

#include "core/date_time.h"
#include "core/string.h"

#include <stdint.h>

// A forward-moving position over one run of bytes that the cursor does not
// own: first the payload section where the loader mapped it, later the data
// block (in place, or assembled from volumes, or decoded). Every read is
// bounded by the run: a read that would pass its end reads nothing, leaves
// the cursor where it was and gives false, so no read ever leaves the run.
class PayloadCursor {
public:
    PayloadCursor() {}

    // Points the cursor at the first of size bytes at start. A null start or
    // a negative size gives an empty run.
    void set(const void* start, int32_t size);

    const char* start() const { return start_; }
    int32_t size() const { return size_; }
    int32_t offset() const { return offset_; }
    int32_t remaining() const { return size_ - offset_; }

    // Moves to offset from the start; false and unchanged outside 0..size.
    bool seek(int32_t offset);

    // The address of the next n bytes, then the cursor moves past them.
    // Null, with the cursor unchanged, for a negative n or when fewer than n
    // bytes remain; n == 0 gives the current address.
    const char* take(int32_t n);

    // A little-endian 32-bit value. False with value 0 when fewer than 4
    // bytes remain.
    bool read_32(uint32_t& value);
    bool read_32(int32_t& value);

    // Appends n bytes to target. False, with target unchanged, for a
    // negative n or when fewer than n bytes remain.
    bool read_bytes(String& target, int32_t n);

    // A text in place: its address, the cursor moved past its 0 byte. Null,
    // with the cursor unchanged, when no 0 byte remains.
    const char* read_text();

    // A 24-byte date-time record. False, with the record cleared, when fewer
    // than 24 bytes remain.
    bool read_time(DateTime& time);

private:
    const char* start_ = nullptr;
    int32_t size_ = 0;
    int32_t offset_ = 0;
};

// The process-wide cursor through which all payload reads go.
extern PayloadCursor payload_cursor;

// The reads of the process-wide cursor, as above.
inline bool payload_read_32(uint32_t& value) { return payload_cursor.read_32(value); }
inline bool payload_read_32(int32_t& value) { return payload_cursor.read_32(value); }
inline bool payload_read_bytes(String& target, int32_t n) { return payload_cursor.read_bytes(target, n); }
inline const char* payload_read_text() { return payload_cursor.read_text(); }
inline bool payload_read_time(DateTime& time) { return payload_cursor.read_time(time); }
