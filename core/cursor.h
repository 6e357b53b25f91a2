// The caller-owned iteration cursor that every collection moves.
#pragma once

#include <stdint.h>

// The value of next after last() on an indexed collection: past the last element.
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
