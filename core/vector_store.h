// VectorStore: the slot buffer behind every Vector<T>, shared by all element types.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The slots of a Vector, each width bytes, as raw memory: the elements
// occupy slots front .. front + count - 1 of an array of capacity slots,
// with free room on both sides. Every Vector<T> keeps its slots here, so
// the moving, growing and rotating exists once in the program instead of
// once per element type. The store never reads a slot's value; what a slot
// holds (the element itself, or the owning pointer to it) is the typed
// wrapper's business, which it makes and destroys through the hooks below.
class VectorStore {
public:
    // Destroys, or fills with new elements, n slots from first on.
    typedef void (*SlotAction)(void* first, int32_t n);

    explicit VectorStore(int32_t width) : width_(width) {}
    VectorStore(const VectorStore&) = delete;
    VectorStore& operator=(const VectorStore&) = delete;

    int32_t capacity() const { return capacity_; }
    int32_t front() const { return front_; }
    // The slot at index, counted from the buffer's start, not from front().
    void* slot(int32_t index) const { return slots_ + (intptr_t)index * width_; }

    // The capacity chosen for n elements: half as much again, at least 6;
    // past 2,048 slots the step is a fixed 2,048 slots instead.
    static int32_t capacity_for(int32_t n);

    // Destroys the count elements and frees the buffer.
    void clear(int32_t& count, SlotAction destroy);
    // Drops the buffer without destroying anything: another owner holds it.
    void forget(int32_t& count);
    // Takes over the other store's buffer; the other one is left empty.
    void take_over(VectorStore& other, int32_t& count, int32_t& other_count);
    void rotate_forward(int32_t count, int32_t n);
    void rotate_backward(int32_t count, int32_t n);
    // Removes elements first..last inclusive, already clamped to the count
    // and not all of them.
    void remove_range(int32_t& count, int32_t first, int32_t last, SlotAction destroy);
    // Makes room for one slot before index (clamped) and returns it,
    // unfilled; count already includes it.
    void* open_slot(int32_t& count, int32_t index);
    // Moves the element at from to position to (from < to), the ones
    // between down one; move_down is its reverse.
    void move_up(int32_t from, int32_t to);
    void move_down(int32_t from, int32_t to);
    void swap(int32_t i, int32_t j);
    // Grows or shrinks to n >= 1 elements.
    void set_count(int32_t& count, int32_t n, SlotAction destroy, SlotAction make);

private:
    void resize_slots(int32_t new_capacity);
    void move_elements(int32_t count, int32_t new_front);
    void relocate(int32_t count, int32_t new_capacity, int32_t new_front);
    void rebuild_rotated(int32_t count, int32_t steps);
    size_t bytes(int32_t slots) const { return (size_t)slots * (size_t)width_; }

    char* slots_ = nullptr;
    int32_t front_ = 0;
    int32_t capacity_ = 0;
    int32_t width_;
};
