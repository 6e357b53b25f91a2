// The collection operations that Array and VectorStore build the same way on their index primitives.
#pragma once

#include "core/collection.h"
#include "core/cursor.h"
#include "core/fatal.h"
#include "core/type_name.h"

#include <stdint.h>

#include <utility>

// Each function takes the indexed sequence it works on (an Array<T>, or
// the untyped VectorStore behind every Vector<T>) and uses only what both
// offer: count, rewind, wind, front, at, remove_range, remove_at,
// remove_current and set_count. Element pointers come back typed as the
// sequence's at gives them. They are plain function templates rather than a
// base class, so that neither container gains virtual operations in front
// of its own; the containers' overrides are one-line calls into them.

// Ends the program with "Vector<type>[index]\nmax_index = count - 1" unless
// 0 <= index < count. Array reports under Vector's name as well, so that a
// bad index reads the same whichever indexed container it hit.
inline void check_element_index(int32_t index, int32_t count, const char* type)
{
    if (index < 0 || index >= count)
        fatal_errorf("Vector<%s>[%d]\nmax_index = %d", type, index, count - 1);
}

template <typename T>
void indexed_check_index(int32_t index, int32_t count)
{
    check_element_index(index, count, type_name<T>());
}

// Cursor navigation. The cursor stands on element index and that element is
// returned; an index that names no element leaves the cursor as a walk that
// ran off the back (past_end: wound) or the front (rewound), and gives null.
template <typename Sequence>
auto indexed_move_to(Sequence& sequence, Cursor& cursor, intptr_t index, bool past_end) -> decltype(sequence.at(0))
{
    int32_t count = sequence.count();
    if (!cursor_index_valid(index, count)) {
        if (past_end)
            sequence.wind(cursor);
        else
            sequence.rewind(cursor);
        return nullptr;
    }
    cursor_stand_on_index(cursor, (int32_t)index, count);
    return sequence.at((int32_t)index);
}

template <typename Sequence>
auto indexed_first(Sequence& sequence, Cursor& cursor) -> decltype(sequence.at(0))
{
    return indexed_move_to(sequence, cursor, 0, false);
}

template <typename Sequence>
auto indexed_next(Sequence& sequence, Cursor& cursor) -> decltype(sequence.at(0))
{
    return indexed_move_to(sequence, cursor, cursor.next, true);
}

template <typename Sequence>
auto indexed_last(Sequence& sequence, Cursor& cursor) -> decltype(sequence.at(0))
{
    return indexed_move_to(sequence, cursor, sequence.count() - 1, true);
}

template <typename Sequence>
auto indexed_previous(Sequence& sequence, Cursor& cursor) -> decltype(sequence.at(0))
{
    return indexed_move_to(sequence, cursor, cursor.previous, false);
}

// Drawn directly by index instead of walking a cursor, as Collection does.
template <typename Sequence>
auto indexed_random(Sequence& sequence) -> decltype(sequence.at(0))
{
    int32_t count = sequence.count();
    if (count < 2)
        return sequence.front();
    return sequence.at(random_index(count));
}

// Clamps the inclusive range first..last to the elements: first raised to
// 0, last lowered to count - 1. False when no element is left in it.
inline bool indexed_clamp_range(int32_t& first, int32_t& last, int32_t count)
{
    if (first < 0)
        first = 0;
    if (last > count - 1)
        last = count - 1;
    return first <= last;
}

// Removals expressed as one index range each. Counts out of range are
// clamped by remove_range itself, so n larger than the count removes all.

template <typename Sequence>
void indexed_remove_current(Sequence& sequence, Cursor& cursor)
{
    if (!cursor_index_valid(cursor.current, sequence.count()))
        return;
    sequence.remove_at((int32_t)cursor.current);
    cursor_index_removed(cursor);
}

template <typename Sequence>
void indexed_remove_first(Sequence& sequence, int32_t n)
{
    if (n > 0)
        sequence.remove_range(0, n - 1);
}

template <typename Sequence>
bool indexed_remove_front(Sequence& sequence)
{
    if (sequence.count() < 1)
        return false;
    sequence.remove_range(0, 0);
    return true;
}

template <typename Sequence>
void indexed_remove_last(Sequence& sequence, int32_t n)
{
    int32_t count = sequence.count();
    if (n > 0)
        sequence.remove_range(count - n, count - 1);
}

template <typename Sequence>
bool indexed_remove_back(Sequence& sequence)
{
    int32_t count = sequence.count();
    if (count < 1)
        return false;
    sequence.remove_range(count - 1, count - 1);
    return true;
}

template <typename Sequence>
void indexed_keep_first(Sequence& sequence, int32_t n)
{
    int32_t count = sequence.count();
    if (n < 0)
        n = 0;
    if (n < count)
        sequence.remove_range(n, count - 1);
}

template <typename Sequence>
void indexed_keep_last(Sequence& sequence, int32_t n)
{
    int32_t count = sequence.count();
    if (n < 0)
        n = 0;
    if (n < count)
        sequence.remove_range(0, count - n - 1);
}

// The element is moved out before its removal destroys what is left of it.
// No element under the cursor gives a default-made value.
template <typename T, template <typename> class Sequence>
T indexed_take_current(Sequence<T>& sequence, Cursor& cursor)
{
    if (!cursor_index_valid(cursor.current, sequence.count()))
        return T();
    T value(std::move(*sequence.at((int32_t)cursor.current)));
    sequence.remove_current(cursor);
    return value;
}

// Ends the program through the index check unless the index names an element.
template <typename T, template <typename> class Sequence>
T indexed_take_at(Sequence<T>& sequence, int32_t index)
{
    T value(std::move(*sequence.at(index)));
    sequence.remove_at(index);
    return value;
}

template <typename Sequence>
auto indexed_at_grow(Sequence& sequence, int32_t n) -> decltype(sequence.at(0))
{
    if (n > sequence.count())
        sequence.set_count(n);
    return sequence.at(n - 1);
}
