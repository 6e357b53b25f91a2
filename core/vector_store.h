// VectorStore: the untyped gap buffer behind every Vector<T>, which does all of its work once for every element type.
#pragma once

#include "core/cursor.h"

#include <stddef.h>
#include <stdint.h>

// Destroys, or fills with new elements, n slots from first on.
typedef void (*SlotAction)(void* first, int32_t n);
// Fills one slot with a new copy of *value, or with a new default-made
// element when value is null.
typedef void (*SlotCopy)(void* slot, const void* value);

// What the slots of one element type hold, fixed for each Vector<T>: the
// element itself (a plain type no larger than a pointer) or the owning
// pointer to it, how to make and destroy elements in place, and the type's
// name for the index message.
struct SlotKind {
    int32_t width;
    bool holds_pointers;
    SlotAction destroy;
    SlotAction make;
    SlotCopy make_copy;
    const char* (*type_name)();
};

// The slots of a Vector, each width bytes, as raw memory: the elements
// occupy slots front .. front + count - 1 of an array of capacity slots,
// with free room on both sides. The count itself is the owning
// collection's field, which the store keeps a pointer to, so that each of
// Vector<T>'s operations is a jump into the one below with the same
// arguments, and the placing, moving, walking and removing exist once in
// the program instead of once per element type. The walks and the counted
// removals are the ones Array uses too (core/indexed_operations.h).
//
// Elements are passed as untyped pointers: the element's own address (in
// the slot or in its heap block), never the slot's. Cursor fields hold
// indices: -1 for none, cursor_past_last in next after the last element.
// Operations that take an index naming an element (at, move_up, move_down,
// check_index) end the program with the index message when it names none;
// counts and insertion positions are clamped instead.
class VectorStore {
public:
    VectorStore(int32_t& count, const SlotKind& kind) : count_(&count), kind_(&kind) {}
    VectorStore(const VectorStore&) = delete;
    VectorStore& operator=(const VectorStore&) = delete;

    int32_t count() const { return *count_; }
    int32_t capacity() const { return capacity_; }
    int32_t front_index() const { return front_; }

    // The capacity chosen for n elements: half as much again, at least 6;
    // past 2,048 slots the step is a fixed 2,048 slots instead.
    static int32_t capacity_for(int32_t n);

    void rewind(Cursor& cursor) const;
    void wind(Cursor& cursor) const;
    void* first(Cursor& cursor);
    void* next(Cursor& cursor);
    void* last(Cursor& cursor);
    void* previous(Cursor& cursor);
    // Drawn directly by index (see random_index); the first when count < 2.
    void* random() const;
    void* front() const;
    void* back() const;
    void* current(Cursor& cursor) const;
    void* peek_next(Cursor& cursor) const;
    void* peek_previous(Cursor& cursor) const;
    void* at(int32_t index) const;
    void check_index(int32_t index) const;

    // Destroys the elements and frees the buffer.
    void clear();
    // Drops the buffer without destroying anything: another owner holds it.
    void forget();
    // Takes over the other store's buffer and count; the other one is left
    // empty.
    void take_over(VectorStore& other);
    void remove_current(Cursor& cursor);
    void remove_first(int32_t n);
    bool remove_front();
    void remove_last(int32_t n);
    bool remove_back();
    void keep_first(int32_t n);
    void keep_last(int32_t n);
    // Removes elements first..last inclusive, first raised to 0 and last
    // lowered to count - 1; removing every element is clear.
    void remove_range(int32_t first, int32_t last);
    void remove_at(int32_t index) { remove_range(index, index); }
    void rotate_forward(int32_t n);
    void rotate_backward(int32_t n);

    // Inserts a copy of *value (default-made when null) before index and
    // returns it. value may be an element of this vector.
    void* insert(int32_t index, const void* value);
    void* append(const void* value);
    void* prepend(const void* value);
    // A default-made element before index.
    void* insert_slot(int32_t index);
    void* push_back();
    // Element n - 1, after growing the count to n when it is smaller.
    void* at_grow(int32_t n);
    // Grows or shrinks to n elements; n < 1 is clear.
    void set_count(int32_t n);
    // Clears, then holds n default-made elements in fresh storage.
    void allocate(int32_t n);
    // Moves the element at from to position to, the ones between down one;
    // move_down is its reverse. Nothing moves unless from < to.
    void move_up(int32_t from, int32_t to);
    void move_down(int32_t from, int32_t to);
    // Exchanges two elements when both indices are valid.
    void swap(int32_t i, int32_t j);

    // The slot that holds element index, for the typed wrapper's sort.
    void* slot_of(int32_t index) const { return slot(front_ + index); }

private:
    void* slot(int32_t index) const { return slots_ + (intptr_t)index * kind_->width; }
    void* element(int32_t index) const;
    void* element_or_null(intptr_t index) const;
    void* element_in(void* slot) const;
    // Makes room for one slot before index (clamped) and returns it,
    // unfilled; the count already includes it.
    void* open_slot(int32_t index);
    void remove_inner_range(int32_t first, int32_t last);
    void resize_slots(int32_t new_capacity);
    void move_elements(int32_t new_front);
    void relocate(int32_t new_capacity, int32_t new_front);
    void rebuild_rotated(int32_t steps);
    void resize_to(int32_t n);
    size_t bytes(int32_t slots) const { return (size_t)slots * (size_t)kind_->width; }

    char* slots_ = nullptr;
    int32_t front_ = 0;
    int32_t capacity_ = 0;
    int32_t* count_;
    const SlotKind* kind_;
};
