// The caller-owned iteration cursor that every collection moves.
#pragma once

#include <stdint.h>

// The value of next after last() on an indexed collection: past the last
// element. It is the same number as the library-wide count All.
const int32_t cursor_past_last = 2147483647;

// Where an iteration stands. The collection keeps no iteration state of its
// own; it reads and moves these three fields, so any number of cursors may
// walk one collection, and because the cursor remembers both neighbours the
// element under it can be removed while next and previous keep working.
//
// Each container gives the fields its own meaning: a List (and the hash map)
// keeps element node addresses, 0 meaning none; a Vector or Array keeps
// element indices, -1 meaning none and cursor_past_last in next after last().
// A cursor is placed with rewind, wind, first or last before any other use,
// and stays meaningful only while the collection changes through it.
struct Cursor {
    intptr_t current = 0;
    intptr_t next = 0;
    intptr_t previous = 0;
};

// The cursor moves shared by the indexed collections (Vector and Array),
// given their element count.

inline bool cursor_index_valid(intptr_t index, int32_t count)
{
    return index >= 0 && index < count;
}

inline void cursor_rewind_index(Cursor& cursor, int32_t count)
{
    cursor.current = -1;
    cursor.next = count > 0 ? 0 : -1;
    cursor.previous = -1;
}

inline void cursor_wind_index(Cursor& cursor, int32_t count)
{
    cursor.current = -1;
    cursor.next = -1;
    cursor.previous = count - 1;
}

inline void cursor_stand_on_index(Cursor& cursor, int32_t index, int32_t count)
{
    cursor.current = index;
    cursor.next = index + 1 < count ? index + 1 : cursor_past_last;
    cursor.previous = index - 1;
}

// After the element under the cursor was removed, the elements behind it
// have moved down by one index, so next follows them; previous is unaffected.
inline void cursor_index_removed(Cursor& cursor)
{
    if (cursor.next > cursor.current && cursor.next != cursor_past_last)
        --cursor.next;
    cursor.current = -1;
}
